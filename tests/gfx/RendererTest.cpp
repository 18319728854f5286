// The renderer's blit library and layers as init and createRenderLayers build them, what a
// missing clip gives, and the frame's order: what each step draws over, when the live window
// and the effects walk run.
#include "RendererFixture.h"

#include <string>
#include <vector>

#include "Library.h"
#include "engine/Torch.h"
#include "gfx/BlitClip.h"
#include "gfx/FX.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/LightMap.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Bitmap.h"
#include "runtime/Shape.h"

namespace {

// These tests read the renderer's public fields straight after the fixture has built it, or set up
// a few objects, call renderer->main() for a frame and look at what it left in bitmapData and the
// effect lists. Two small probe types stand in for real game objects: a square that fills a known
// colour at a known map position, so draw order shows as single pixels, and an effect that writes
// its id to a log, so stepping order shows as a list of numbers. The fixture empties the level's
// objects beforehand, which leaves the probes as the ones being measured.
class RendererTest : public RendererFixture {};

TEST_F(RendererTest, TheBlitLibraryHasItsDebrisFadesAndCodeDrawnMarkers) {
    ASSERT_EQ(renderer->smallDebrisBlits.size(), 3u);
    const uint32_t cols[] = {0xFFAA0000, 0xFFFFFFFF, 0xFF000000};
    for (int m = 0; m < 3; ++m) {
        const auto& small = *renderer->smallDebrisBlits[size_t(m)];
        const auto& big = *renderer->bigDebrisBlits[size_t(m)];
        EXPECT_EQ(small.col, cols[m]);
        EXPECT_EQ(big.col, cols[m]);
        EXPECT_EQ(small.width, 1);
        EXPECT_EQ(big.width, 2);
        EXPECT_EQ(big.dx, -1);
        EXPECT_EQ(renderer->smallFadeBlits[size_t(m)]->totalFrames, 30);
        EXPECT_EQ(renderer->bigFadeBlits[size_t(m)]->dy, -1);
    }
    // The pointers are compared, so the spark has to be the same shared clip as the bone debris
    // and not an equal copy.
    EXPECT_EQ(renderer->sparkBlit, renderer->smallDebrisBlits[Renderer::BONE]);
    EXPECT_EQ(renderer->explosionDirBlits.size(), 4u);

    const auto& minion = *renderer->minionFeatureBlit;
    const auto& boss = *renderer->balrogFeatureBlit;
    for (const BlitClip* b : {&minion, &boss}) {
        // An offset of -1 with a width of 3 centres the marker: placed at x it covers x - 1 to x +
        // 1.
        EXPECT_EQ(b->dx, -1);
        EXPECT_EQ(b->width, 3);
        EXPECT_EQ(b->totalFrames, 1);
        EXPECT_EQ(b->frames[0], b->data);
    }
    // The nine pixels are listed row by row, so i = 5 is column 2 of row 1. The minion's marker is
    // four white dots around a clear centre, the boss's a solid red square with a white centre;
    // the alpha of 0xCC leaves the white slightly see-through.
    const uint32_t W = 0xCCFFFFFF, R = 0xFFAA0000;
    const uint32_t minionPixels[9] = {0, W, 0, W, 0, W, 0, W, 0};
    const uint32_t bossPixels[9] = {R, R, R, R, W, R, R, R, R};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(minion.data->getPixel32(i % 3, i / 3), minionPixels[i]) << i;
        EXPECT_EQ(boss.data->getPixel32(i % 3, i / 3), bossPixels[i]) << i;
    }
}

TEST_F(RendererTest, TheMarkersAndTheHurtPictureAreDrawnNotPlaceholders) {
    const AssetLibrary& assets = *game->library->assets;
    for (const char* name : {"HurtB", "StairsUpFeatureMC", "StairsDownFeatureMC", "PortalFeatureMC",
                             "SearchFeatureMC", "FeatureRevealedMC", "GateFeatureMC"}) {
        EXPECT_TRUE(assets.has(name)) << name;
        EXPECT_FALSE(assets.isPlaceholder(name)) << name;
    }
    const BitmapData& hurt = *renderer->hurtBitmapData;
    // An odd size gives the picture one exact middle pixel, which integer halving finds: a width
    // of 5 would give column 2, with two columns on either side. That pixel must be fully clear
    // and the corner fully opaque.
    EXPECT_EQ(hurt.width() % 2, 1);
    EXPECT_EQ(hurt.height() % 2, 1);
    EXPECT_EQ(hurt.getPixel32(hurt.width() / 2, hurt.height() / 2) >> 24, 0u);
    EXPECT_EQ(hurt.getPixel32(0, 0) >> 24, 0xFFu);
    // the markers stand on their tile's pixel
    const auto& stairs = *renderer->stairsUpFeatureBlit;
    EXPECT_EQ(stairs.dx, -1);
    EXPECT_EQ(stairs.dy, -1);
    EXPECT_GT(stairs.totalFrames, 1);
}

TEST_F(RendererTest, AMissingClipGivesTheMarkedPlaceholderAndATraceNamingIt) {
    std::vector<std::string> lines;
    // The hook holds a reference to the local vector, so it is taken off right after the call,
    // before an ASSERT can leave the test early.
    Game::trace = [&](const std::string& s) { lines.push_back(s); };
    auto blit = renderer->clipBlit("NoSuchSheetMC");
    Game::trace = nullptr;
    ASSERT_TRUE(blit);
    EXPECT_EQ(blit->totalFrames, 1);
    EXPECT_EQ(blit->width, 16); // the generic marked picture
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchSheetMC"), std::string::npos);
}

TEST_F(RendererTest, TheSevenLayersInOrderAndTheDebugSurfaces) {
    // Children draw in list order, so a later index covers an earlier one: the hurt flash lies
    // over the darkness, and both lie over the tiles and objects.
    const auto& layers = renderer->canvas->children();
    ASSERT_EQ(layers.size(), 7u);
    EXPECT_EQ(layers[0], renderer->backgroundBitmap);
    EXPECT_EQ(layers[1], renderer->bitmap);
    EXPECT_EQ(layers[2], renderer->lightningShape);
    EXPECT_EQ(layers[3], renderer->lightBitmap);
    EXPECT_EQ(layers[4], renderer->hurtFlash);
    EXPECT_EQ(layers[5], renderer->debugShape);
    EXPECT_EQ(layers[6], renderer->debugStayShape);
    EXPECT_EQ(Game::debug, renderer->debugShape);
    EXPECT_EQ(Game::debugStay, renderer->debugStayShape);
    EXPECT_EQ(renderer->lightBitmap->scaleX, 16);
    // Play opened on a level, whose darkness the layer now shows.
    ASSERT_TRUE(game->lightMap);
    // The fixture hides this layer but leaves its picture attached, so the link to the level's
    // light map can still be checked.
    EXPECT_EQ(renderer->lightBitmap->bitmapData, game->lightMap->darkImage);
    EXPECT_EQ(renderer->canvas->parent(), game->root.get());
}

// Fills its own square in the screen bitmap at a map position.
template <class Base> class Square : public Base {
  public:
    double mx = 0, my = 0;
    uint32_t col = 0;
    void render() override {
        Renderer* r = Entity::renderer;
        // Taking off the bitmap's own position turns map coordinates into bitmap ones. The tests
        // find the same pixel again by adding the canvas position to the map position.
        r->bitmapData->fillRect(Rectangle(mx - r->bitmap->x, my - r->bitmap->y, 8, 8), col);
    }
};

// A square at a map position; entities get a shown graphic, as the renderer draws only those.
template <class Base> std::shared_ptr<Square<Base>> squareAt(double mx, double my, uint32_t col) {
    // The Shape is left empty: it passes the renderer's check for a shown graphic while adding no
    // pixels of its own to the square.
    auto s = std::make_shared<Square<Base>>();
    s->mx = mx;
    s->my = my;
    s->col = col;
    s->gfx = std::make_shared<Shape>();
    return s;
}

TEST_F(RendererTest, RogueOverEntitiesOverTorchesOverTiles) {
    snapTo(320, 240);
    // The 8 pixel squares step 4 pixels down and right, so each overlaps the one before. Map point
    // (305, 205) lies in both the torch's 300 to 307 and the monster's 304 to 311 but outside the
    // rogue's square, which starts at 308. Hiding the monster must therefore bring back the
    // torch's red there.
    game->torches.push_back(squareAt<Torch>(300, 200, 0xFFFF0000));
    auto monster = squareAt<Entity>(304, 204, 0xFF00FF00);
    game->entities.push_back(monster);
    game->player = squareAt<Player>(308, 208, 0xFF0000FF);
    renderer->blockBitmapData->fillRect(Rectangle(296, 196, 30, 30), 0xFF123456);
    renderer->main();
    const BitmapData& s = *renderer->bitmapData;
    auto at = [&](double mx, double my) {
        return s.getPixel32(int(mx + renderer->canvas->x), int(my + renderer->canvas->y));
    };
    EXPECT_EQ(at(297, 197), 0xFF123456u);
    EXPECT_EQ(at(301, 201), 0xFFFF0000u);
    EXPECT_EQ(at(305, 205), 0xFF00FF00u);
    EXPECT_EQ(at(309, 209), 0xFF0000FFu);
    // an entity whose graphic is hidden is not drawn
    monster->gfx->visible = false;
    renderer->main();
    EXPECT_EQ(at(305, 205), 0xFFFF0000u);
}

TEST_F(RendererTest, ObjectsTheLiveWindowWakesAreDrawnInTheSameFrame) {
    snapTo(320, 240);
    auto woken = squareAt<Entity>(320, 240, 0xFFABCDEF);
    renderer->liveWindowStep = [&] {
        // Adding to an empty list alone keeps the object from going in twice. Its colour can be on
        // screen after a single main() only if this step runs before the entities are drawn.
        if (game->entities.empty()) game->entities.push_back(woken);
    };
    renderer->main();
    EXPECT_EQ(renderer->bitmapData->getPixel32(int(320 + renderer->canvas->x),
                                               int(240 + renderer->canvas->y)),
              0xFFABCDEFu);
    renderer->liveWindowStep = nullptr;
}

// An effect that counts its steps and, once, spawns another during the walk.
class CountingFX : public FX {
  public:
    std::vector<int>* log;
    int id;
    bool spawn;
    CountingFX(std::vector<int>* l, int i, bool s = false)
        : FX(0, 0, FX::renderer->sparkBlit, FX::renderer->bitmapData, FX::renderer->bitmap), log(l),
          id(i), spawn(s) {}
    // FX::main is not called, so the effect neither moves nor ends by itself, and active changes
    // just where the test sets it.
    void main() override {
        log->push_back(id);
        if (spawn) {
            spawn = false;
            // The new effect goes to fxSpawn and not to fx, which is being walked at this moment.
            // Its id is the parent's plus 100, and it does not spawn in turn.
            FX::renderer->fxSpawn.push_back(std::make_shared<CountingFX>(log, 100 + id));
        }
    }
};

TEST_F(RendererTest, EffectsStepLastToFirstAndNewOnesWaitAFrame) {
    std::vector<int> log;
    auto a = std::make_shared<CountingFX>(&log, 1);
    auto b = std::make_shared<CountingFX>(&log, 2, true);
    auto c = std::make_shared<CountingFX>(&log, 3);
    renderer->fx = {a, b, c};
    c->active = false;
    renderer->main();
    // The inactive effect 3 is dropped without a step, and the walk goes on from 2 to 1. The
    // effect spawned by 2 is still waiting in fxSpawn.
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    EXPECT_EQ(renderer->fx.size(), 2u);
    EXPECT_EQ(renderer->fxSpawn.size(), 1u);
    log.clear();
    renderer->main();
    // Effect 102 has joined at the end of the list by now, so the backward walk reaches it first.
    EXPECT_EQ(log, (std::vector<int>{102, 2, 1}));
    EXPECT_FALSE(renderer->fxThrottle);
    for (int i = 0; i < 99; ++i)
        renderer->fx.push_back(std::make_shared<CountingFX>(&log, i));
    renderer->main();
    EXPECT_TRUE(renderer->fxThrottle); // 102 effects
}

} // namespace
