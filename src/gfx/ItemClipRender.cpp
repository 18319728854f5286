// The worn equipment clip's frame: following the wearer's pose, the blood armour's drops,
// indifference's half opacity and the invisibility armour's refraction.
#include <cmath>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "gfx/ItemClip.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/BitmapDataChannel.h"
#include "runtime/MovieClip.h"

std::shared_ptr<BitmapData> ItemClip::characterMask;
Rectangle ItemClip::rect;
Point ItemClip::point;
Point ItemClip::p;

namespace {

// Where the capture box lies on a layer placed at (layerX, layerY) in the level.
Rectangle boxOn(const DisplayObject& wearer, double layerX, double layerY) {
    return Rectangle(std::floor(wearer.x + ItemClip::dx - layerX),
                     std::floor(wearer.y + ItemClip::dy - layerY), ItemClip::CAPTURE_WIDTH,
                     ItemClip::CAPTURE_HEIGHT);
}

bool passingThroughPortal(const Character& c) {
    return c.state == Character::EXITING || c.state == Character::ENTERING;
}

} // namespace

void ItemClip::init() {
    if (!characterMask)
        characterMask = std::make_shared<BitmapData>(CAPTURE_WIDTH, CAPTURE_HEIGHT, true, 0);
    rect = Rectangle(0, 0, CAPTURE_WIDTH, CAPTURE_HEIGHT);
    p = Point();
}

void ItemClip::render(Character& character, MovieClip* wearerClip) {
    if (!parent() || (gfx && gfx->parent() != this)) return;
    if (type == Item::ARMOUR) {
        renderArmour(character, wearerClip);
        return;
    }
    if (followsWearer() && wearerClip) holdLabel(wearerClip->currentLabel());
}

void ItemClip::renderArmour(Character& character, MovieClip* wearerClip) {
    switch (itemName) {
    case Item::BLOOD:
        shedBlood(character);
        return;
    case Item::INVISIBILITY:
        refract(character);
        return;
    default:
        break;
    }
    if (!followsWearer()) return;
    if (wearerClip) holdLabel(wearerClip->currentLabel());
    // every frame: the wearer's drawing lifts a faded clip back toward full opacity
    if (itemName == Item::INDIFFERENCE) parent()->alpha = Item::INDIFFERENCE_ALPHA;
}

// One drop a drawn frame from somewhere down the wearer's body; the draws keep their order.
void ItemClip::shedBlood(const Character& character) {
    if (passingThroughPortal(character) || !game || game->frameCount == 0 || !renderer ||
        !character.collider || renderer->smallDebrisBlits.empty())
        return;
    const Collider& body = *character.collider;
    auto [blit, print] = renderer->pickDebris(Renderer::BLOOD);
    const double y = body.y + body.height - game->random.range(gfx ? gfx->height() : 0);
    const double vx = -3 + game->random.range(6);
    const double vy = -3 - game->random.range(5);
    renderer->addDebris(body.x + body.width * 0.5, y, std::move(blit), vx, vy, std::move(print),
                        true);
}

// The wearer is hidden and its place shows last frame's scene behind it, cut to its shape.
void ItemClip::refract(const Character& character) {
    DisplayObject& wearer = *parent();
    if (passingThroughPortal(character)) {
        wearer.visible = false;
        return;
    }
    if (!renderer || !renderer->bitmapData || !renderer->bitmap || !characterMask || !bitmapData ||
        !buffer)
        return;
    BitmapData& screen = *renderer->bitmapData;
    const Rectangle box = boxOn(wearer, renderer->bitmap->x, renderer->bitmap->y);
    point.x = box.x;
    point.y = box.y;
    // off the screen nothing is captured, and a clip wider than the box shows no edge
    if (point.x + CAPTURE_WIDTH <= 0 || point.y + CAPTURE_HEIGHT <= 0 ||
        point.x >= screen.width() || point.y >= screen.height()) {
        wearer.visible = false;
        return;
    }
    captureSilhouette(wearer);
    keepLastPicture();
    composeSceneBehind(screen);
    showLastPicture(screen);
}

// The frame logic shows the clip again next frame; hidden now, the wearer is not drawn.
void ItemClip::captureSilhouette(DisplayObject& wearer) {
    wearer.visible = true;
    characterMask->fillRect(rect, 0);
    const Matrix facing(wearer.scaleX < 0 ? -1 : 1, 0, 0, 1, -dx, -dy);
    characterMask->draw(wearer, facing);
    wearer.visible = false;
}

void ItemClip::keepLastPicture() {
    buffer->copyPixels(*bitmapData, rect, p);
}

// Cleared first, so nothing of last frame lingers where the backdrop does not reach.
void ItemClip::composeSceneBehind(const BitmapData& screen) {
    bitmapData->fillRect(rect, 0);
    const Bitmap* backdrop = renderer->backgroundBitmap.get();
    if (backdrop && backdrop->bitmapData)
        bitmapData->copyPixels(*backdrop->bitmapData, boxOn(*parent(), backdrop->x, backdrop->y),
                               p);
    bitmapData->copyPixels(screen, Rectangle(point.x, point.y, CAPTURE_WIDTH, CAPTURE_HEIGHT), p,
                           true);
    bitmapData->copyChannel(*characterMask, rect, p, BitmapDataChannel::ALPHA,
                            BitmapDataChannel::ALPHA);
}

// A picture left from an earlier wearing or level never shows: the first frame only loads.
void ItemClip::showLastPicture(BitmapData& screen) {
    if (bufferLoaded)
        screen.copyPixels(*buffer, rect, point, true);
    else
        bufferLoaded = true;
}
