// The renderer's blit library, built once at start-up from the library clips and by code.
#include "Game.h"
#include "Library.h"
#include "gfx/BlitClip.h"
#include "gfx/CogRectBlit.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/Renderer.h"
#include "gfx/WritingBlit.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/ColorTransform.h"
#include "runtime/MovieClip.h"

namespace {
void traceLine(const std::string& text) {
    if (Game::trace) Game::trace(text);
}
} // namespace

// Callers dereference the result at once, so every path has to hand back a clip; with no asset
// library that is an empty MovieClip carrying the requested name.
std::shared_ptr<DisplayObject> Renderer::libraryClip(const std::string& className) const {
    const AssetLibrary* assets = game && game->library ? game->library->assets.get() : nullptr;
    if (!assets) {
        traceLine("renderer: no asset library for " + className + "; the placeholder is drawn");
        auto blank = std::make_shared<MovieClip>();
        blank->name = className;
        return blank;
    }
    if (!assets->has(className))
        traceLine("renderer: " + className +
                  " is missing from the sheets; the placeholder is drawn");
    return assets->newClipOrPlaceholder(className);
}

// A class that is absent, yields null or has a zero side falls through to one clear pixel, so the
// result is never null and both its sides are at least 1.
std::shared_ptr<BitmapData> Renderer::libraryBitmap(const std::string& className) const {
    const AssetLibrary* assets = game && game->library ? game->library->assets.get() : nullptr;
    auto picture = assets && assets->has(className) ? assets->newBitmapData(className) : nullptr;
    if (picture && picture->width() > 0 && picture->height() > 0) return picture;
    traceLine("renderer: " + className + " is missing from the sheets; drawn as 1x1 clear");
    return std::make_shared<BitmapData>(1, 1, true, 0);
}

std::shared_ptr<BlitClip> Renderer::clipBlit(const std::string& className,
                                             const ColorTransform* colorTransform) const {
    auto clip = libraryClip(className);
    return std::make_shared<BlitClip>(*clip, colorTransform);
}

// Fills in by hand the fields of a one-frame blit. pixels is read without a bounds check and must
// hold at least nine ARGB values, row by row.
std::shared_ptr<BlitClip> Renderer::codeDrawnMarker(const std::vector<uint32_t>& pixels) {
    auto picture = std::make_shared<BitmapData>(3, 3, true, 0);
    // Index 5, for example, lands at x = 5 % 3 = 2, y = 5 / 3 = 1, the right end of the middle
    // row.
    for (int i = 0; i < 9; ++i)
        picture->setPixel32(i % 3, i / 3, pixels[static_cast<size_t>(i)]);
    auto blit = std::make_shared<BlitClip>();
    blit->data = picture;
    blit->frames = {picture};
    blit->rect = Rectangle(0, 0, 3, 3);
    // With three pixels a side, an offset of -1 covers -1 to 1, which centres the marker on its
    // position.
    blit->dx = blit->dy = -1;
    blit->width = blit->height = 3;
    blit->totalFrames = 1;
    return blit;
}

void Renderer::buildBlitLibrary() {
    buildDebrisBlits();
    buildMarkerBlits();
    buildEffectBlits();
}

void Renderer::buildDebrisBlits() {
    // Emptied first so that a second build replaces the blits instead of appending past the
    // indices the material constants select.
    smallDebrisBlits.clear();
    bigDebrisBlits.clear();
    smallFadeBlits.clear();
    bigFadeBlits.clear();
    // Each colour adds one entry to all four lists, so BLOOD, BONE and STONE pick the same
    // material in each of them.
    for (const uint32_t col : DEBRIS_COLS) {
        smallDebrisBlits.push_back(std::make_shared<BlitRect>(0, 0, 1, 1, col));
        bigDebrisBlits.push_back(std::make_shared<BlitRect>(-1, -1, 2, 2, col));
        smallFadeBlits.push_back(std::make_shared<FadingBlitRect>(0, 0, 1, 1, FADE_FRAMES, col));
        bigFadeBlits.push_back(std::make_shared<FadingBlitRect>(-1, -1, 2, 2, FADE_FRAMES, col));
    }
    // Shares the white one-pixel blit, index 1, and so must come after the loop has filled the
    // list.
    sparkBlit = smallDebrisBlits[BONE];
}

void Renderer::buildMarkerBlits() {
    stairsUpFeatureBlit = clipBlit("StairsUpFeatureMC");
    stairsDownFeatureBlit = clipBlit("StairsDownFeatureMC");
    portalFeatureBlit = clipBlit("PortalFeatureMC");
    searchFeatureBlit = clipBlit("SearchFeatureMC");
    featureRevealedBlit = clipBlit("FeatureRevealedMC");
    gateFeatureBlit = clipBlit("GateFeatureMC");
    // Colours are ARGB: W is white at alpha 0xCC, 204 of 255 or 80 percent, and R is opaque red.
    constexpr uint32_t W = 0xCCFFFFFF, R = 0xFFAA0000;
    minionFeatureBlit = codeDrawnMarker({0, W, 0, W, 0, W, 0, W, 0});
    balrogFeatureBlit = codeDrawnMarker({R, R, R, R, W, R, R, R, R});
}

void Renderer::buildEffectBlits() {
    twinkleBlit = clipBlit("TwinkleMC");
    stunBlit = clipBlit("StunMC");
    protectionBlit = clipBlit("ProtectionMC");
    thornsBlit = clipBlit("ThornsMC");
    novaBlit = clipBlit("NovaMC");
    insertionPointBlit = clipBlit("InsertionPointMC");
    trapRevealBlit = clipBlit("TrapRevealMC");
    secretRevealLeftBlit = clipBlit("SecretRevealLeftMC");
    secretRevealRightBlit = clipBlit("SecretRevealRightMC");
    smiteLeftBlit = clipBlit("SmiteLeftMC");
    smiteRightBlit = clipBlit("SmiteRightMC");
    explosionBlit = clipBlit("ExplosionMC");
    explosionDirBlits.clear();
    // Clockwise from up: index 0 is up, 1 right, 2 down and 3 left, so reordering the names
    // changes which arm an index gives.
    for (const char* arm :
         {"ExplosionUpMC", "ExplosionRightMC", "ExplosionDownMC", "ExplosionLeftMC"})
        explosionDirBlits.push_back(clipBlit(arm));
    cogRectBlit = std::make_shared<CogRectBlit>(*libraryClip("CogMC"));
    cogBlit = clipBlit("CogMC");
    redWritingUnderBlit = std::make_shared<WritingBlit>(*libraryClip("RedWritingUnderMC"));
    redWritingOverBlit = std::make_shared<WritingBlit>(*libraryClip("RedWritingOverMC"));
    // Keeps the colours and halves the alpha. It is a local passed by pointer, so it is valid only
    // until this method returns.
    const ColorTransform halfAlpha(1, 1, 1, 0.5);
    redRingBlit = clipBlit("RedRingMC", &halfAlpha);
    mushroomBlit = clipBlit("MushroomMC");
    stunShockBlit = clipBlit("StunShockMC");
    slashBlit = clipBlit("SlashMC");
}
