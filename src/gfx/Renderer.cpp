/*
 * Composes the game's picture each frame and creates its short-lived visual effects. init
 * publishes the renderer to the world classes, createRenderLayers builds the stacked layers under
 * one canvas, and main then moves the camera and draws the frame step by step. Layers that hold a
 * screenful of pixels are placed at minus the canvas position, which cancels the camera, and the
 * map position enters as an offset when they are drawn. The create methods choose random points,
 * pictures and speeds and add effects that stepEffects walks once a frame, many of them reused
 * from pools.
 */
#include "gfx/Renderer.h"

#include <cmath>

#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Balrog.h"
#include "engine/ChaosWall.h"
#include "engine/Effect.h"
#include "engine/Entity.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/Torch.h"
#include "geom/Pixel.h"
#include "geom/Tile.h"
#include "gfx/BlitClip.h"
#include "gfx/CanvasCamera.h"
#include "gfx/DebrisFX.h"
#include "gfx/DripFX.h"
#include "gfx/FX.h"
#include "gfx/FadingBlitRect.h"
#include "gfx/GifBuffer.h"
#include "gfx/ItemClip.h"
#include "gfx/LightMap.h"
#include "gfx/SceneManager.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "ui/ProgressBar.h"
#include "ui/menu/Editor.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/GameMenu.h"

// Scratch destination for copyPixels, set just before each use in fillRepeating and
// copyBlockLayer, so no value in it needs to survive a call.
Point Renderer::point;
Matrix Renderer::matrix;

Renderer::Renderer(Game* game) : game(game) {}

// The world classes reach the one renderer through these.
static void setStaticRenderer(Renderer* r) {
    Entity::renderer = r;
    LightMap::renderer = r;
    Effect::renderer = r;
    FX::renderer = r;
    ItemClip::renderer = r;
    SceneManager::renderer = r;
    EditorMenuList::renderer = r;
    UserData::renderer = r;
    Map::renderer = r;
    Content::renderer = r;
}

Renderer::~Renderer() {
    // Clears the pointers only while they still name this renderer; if a newer one has already
    // registered itself, its registration must stay.
    if (Entity::renderer == this) setStaticRenderer(nullptr);
}

// The zone backdrop pieces come with the level backdrops.
void Renderer::init(bool shakeOff) {
    setStaticRenderer(this);
    ItemClip::init();
    screenshakeOff = shakeOff;
    bitmapData = std::make_shared<BitmapData>(Game::WIDTH, Game::HEIGHT, true, 0);
    backgroundBitmapData = std::make_shared<BitmapData>(1, 1, true, 0);
    blockRect = Rectangle(0, 0, Game::WIDTH, CanvasCamera::VIEW_HEIGHT);
    buildBlitLibrary();
    if (game && game->library) zoneBackgroundBitmaps = zoneBackgroundPieces(*game->library->assets);
    initialized = true;
}

Renderer::PieceLists Renderer::zoneBackgroundPieces(const AssetLibrary& library) {
    PieceLists lists;
    for (int i = 1; i <= 12; ++i) {
        auto piece = library.newBitmapData("BackB" + std::to_string(i));
        if (!piece) continue;
        // Pieces 1 to 4 fill list 0, 5 to 8 list 1 and 9 to 12 list 2: piece 6 gives (6 - 1) / 4 =
        // 1. List 3 has no pieces of its own and shares the first eight. A piece the library lacks
        // is skipped, so a list can be short.
        lists[static_cast<size_t>((i - 1) / 4)].push_back(piece);
        if (i <= 8) lists[3].push_back(piece);
    }
    return lists;
}

// Replaces the canvas, the layers and the camera with new ones. A null holder leaves the canvas
// unattached. The camera and the recorder are both given the canvas, so they are made after it.
void Renderer::createRenderLayers(const std::shared_ptr<Sprite>& holder) {
    canvas = std::make_shared<Sprite>();
    if (holder) holder->addChild(canvas);
    backgroundBitmap = std::make_shared<Bitmap>(
        std::make_shared<BitmapData>(Game::WIDTH, CanvasCamera::VIEW_HEIGHT, true, 0));
    backgroundBitmapData = std::make_shared<BitmapData>(1, 1, true, 0);
    bitmapData = std::make_shared<BitmapData>(Game::WIDTH, Game::HEIGHT, true, 0);
    bitmap = std::make_shared<Bitmap>(bitmapData);
    debugShape = std::make_shared<Shape>();
    debugStayShape = std::make_shared<Shape>();
    debugStayShape->graphics.lineStyle(2, 0xFF0000);
    Game::debug = debugShape;
    Game::debugStay = debugStayShape;
    lightningShape = std::make_shared<Shape>();
    // Bolts are redrawn every frame; their segments fit without growing.
    lightningShape->graphics.reserveStrokes(LIGHTNING_STROKES);
    lightBitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(1, 1, true, 0));
    // The darkness holds one pixel a tile, so the bitmap is magnified to tile size.
    lightBitmap->scaleX = lightBitmap->scaleY = Tile::SCALE;
    hurtFlash = std::make_shared<Bitmap>(
        std::make_shared<BitmapData>(Game::WIDTH, CanvasCamera::VIEW_HEIGHT, true, 0));
    hurtFlash->visible = false;
    hurtBitmapData = libraryBitmap("HurtB");
    // Children added later lie on top, so this list is the stacking order from back to front:
    // bolts lie under the darkness, and the hurt flash lies over both.
    for (const std::shared_ptr<DisplayObject>& layer :
         {std::static_pointer_cast<DisplayObject>(backgroundBitmap),
          std::static_pointer_cast<DisplayObject>(bitmap),
          std::static_pointer_cast<DisplayObject>(lightningShape),
          std::static_pointer_cast<DisplayObject>(lightBitmap),
          std::static_pointer_cast<DisplayObject>(hurtFlash),
          std::static_pointer_cast<DisplayObject>(debugShape),
          std::static_pointer_cast<DisplayObject>(debugStayShape)})
        canvas->addChild(layer);
    fx.clear();
    fxSpawn.clear();
    fx.reserve(4 * FX_THROTTLE);
    fxSpawn.reserve(4 * FX_THROTTLE);
    // The factories build blank effects with no pictures; addFX and addDebris supply pictures and
    // positions when they take one out.
    debrisPool.fill(
        [] { return std::make_shared<DebrisFX>(0, 0, nullptr, nullptr, nullptr, nullptr, false); });
    fxPool.fill([] { return std::make_shared<FX>(0, 0, nullptr, nullptr, nullptr); });
    camera = std::make_shared<CanvasCamera>(canvas, this);
    shakeOffset = Point();
    shakeDirX = shakeDirY = 0;
    painHurtAlpha = 0;
    makeGifBuffer();
}

// A fresh, empty recorder; it records at once when recording was on before the rebuild.
void Renderer::makeGifBuffer() {
    gifBuffer = std::make_shared<GifBuffer>(GifBuffer::WIDTH, GifBuffer::HEIGHT,
                                            GifBuffer::DURATION, canvas, game);
    if (game && game->gameMenu && game->gameMenu->saveGifOption &&
        game->gameMenu->saveGifOption->active)
        gifBuffer->activate();
}

// The renderer's own per-level settings; the level entry hands it the pre-rendered layers,
// the view's bounds, the first target and the scenery.
void Renderer::enterLevel(Map&) {
    // Waiting births go along with the live effects, or stepEffects would bring the last level's
    // effects into the new level's first frame.
    fx.clear();
    fxSpawn.clear();
}

void Renderer::clearLightning() {
    if (lightningShape) lightningShape->graphics.clear();
}

// --- the frame ---

void Renderer::main() {
    // The order of the steps is the drawing order, later ones covering earlier ones in the shared
    // screen bitmap. The camera moves first because the steps after it read the canvas position;
    // drawing before the move would put the pictures one camera step behind the layers.
    if (!canvas || !camera) return;
    updateShaker();
    aimCamera();
    centreNarrowMap();
    moveCamera();
    clearScreen();
    fillOffMapBands();
    drawBackdrop();
    drawHurtVignette();
    drawSceneryBackground();
    renderPortals();
    copyBlockLayer();
    renderChaosWalls();
    // Comes before the light map, whose light window takes its corner from the live window.
    stepLiveWindow();
    stepLightMap();
    renderTorches();
    renderItems();
    renderEntities();
    renderBalrog();
    renderRogue();
    renderExplosions();
    drawSceneryForeground();
    stepEffects();
    renderEditor();
    recordGifFrame();
}

// The camera follows the boss when it carries the rogue's soul, else the rogue's body led by
// her look-ahead, so the view opens where she faces and looks.
void Renderer::aimCamera() {
    if (game && game->balrog && game->balrog->consumedPlayer && game->balrog->collider) {
        const Collider& body = *game->balrog->collider;
        // The height is rounded half up to a whole pixel, 50.5 giving 51, while the centre across
        // keeps its fraction: a body at 100 that is 11 wide gives 105.5.
        camera->setTarget(body.x + body.width * 0.5, std::floor(body.y + 0.5));
        return;
    }
    if (!game || !game->player || !game->player->collider) return;
    const Collider& body = *game->player->collider;
    const Point& lead = game->player->cameraDisplacement;
    // The look-ahead is added after the rounding, so its own fraction reaches the camera.
    camera->setTarget(body.x + body.width * 0.5 + lead.x, std::floor(body.y + 0.5) + lead.y);
}

void Renderer::centreNarrowMap() {
    const Rectangle& m = *camera->mapRect;
    // Puts the map's middle on the screen's middle, leaving equal bands at both sides. It runs
    // between aimCamera and moveCamera, so the camera steps with this value rather than the one
    // from following a body.
    if (m.width < Game::WIDTH) camera->targetPos.x = Game::WIDTH / 2.0 - (m.x + m.width / 2);
}

// Redraws from the menu hold the view still.
void Renderer::moveCamera() {
    if (!game || game->state == Game::GAME) camera->main();
}

void Renderer::clearScreen() {
    bitmapData->fillRect(bitmapData->rect(), 0);
    // The bitmap is a child of the canvas, so minus the canvas position pins it to the screen's
    // corner, and pixel (0, 0) of the bitmap stays the top left of the view wherever the camera
    // is.
    bitmap->x = -canvas->x;
    bitmap->y = -canvas->y;
}

void Renderer::fillOffMapBands() {
    const Rectangle& m = *camera->mapRect;
    const double left = canvas->x + m.x, right = left + m.width;
    const double top = canvas->y, bottom = top + m.height;
    // Each band covers the gap between a screen edge and the map's edge: a map whose left side
    // lies at screen x 40 gets a band 40 wide. A side that reaches past the screen gets none.
    if (left > 0) bitmapData->fillRect(Rectangle(0, 0, left, CanvasCamera::VIEW_HEIGHT), BAND_COL);
    if (right < Game::WIDTH)
        bitmapData->fillRect(Rectangle(right, 0, Game::WIDTH - right, CanvasCamera::VIEW_HEIGHT),
                             BAND_COL);
    if (top > 0) bitmapData->fillRect(Rectangle(0, 0, Game::WIDTH, top), BAND_COL);
    if (bottom < CanvasCamera::VIEW_HEIGHT)
        bitmapData->fillRect(Rectangle(0, bottom, Game::WIDTH, CanvasCamera::VIEW_HEIGHT - bottom),
                             BAND_COL);
}

// The fill's origin sits on the map origin, so the pattern scrolls with the map.
void Renderer::drawBackdrop() {
    backgroundBitmap->x = -canvas->x;
    backgroundBitmap->y = -canvas->y;
    fillRepeating(*backgroundBitmap->bitmapData, *backgroundBitmapData, 1, int(canvas->x),
                  int(canvas->y));
}

// Tiles the target with the picture, magnified scale times, so that one copy has its corner at the
// origin. Pictures without pixels and scales of 0 or less draw nothing, which also keeps the
// remainders below from dividing by zero.
void Renderer::fillRepeating(BitmapData& target, const BitmapData& picture, int scale, int originX,
                             int originY) {
    const int pw = picture.width(), ph = picture.height();
    if (pw <= 0 || ph <= 0 || scale <= 0) return;
    // One pixel repeated is a plain fill, so a 1 by 1 picture skips the loops, whatever the scale.
    if (pw == 1 && ph == 1) {
        target.fillRect(target.rect(), picture.getPixel32(0, 0));
        return;
    }
    const int tw = pw * scale, th = ph * scale;
    // The first copy starts at or just before the target's edge, above -tw and at most 0, so no
    // gap opens there. With tw 32, an origin of 40 starts at -24 and -8 starts at -8; a multiple
    // such as 64 starts at 0. The remainder is taken twice because C++ gives a negative one for a
    // negative origin.
    const int startX = ((originX % tw) + tw) % tw - (originX % tw == 0 ? 0 : tw);
    const int startY = ((originY % th) + th) % th - (originY % th == 0 ? 0 : th);
    for (int ty = startY; ty < target.height(); ty += th)
        for (int tx = startX; tx < target.width(); tx += tw) {
            if (scale == 1) {
                point.x = tx;
                point.y = ty;
                target.copyPixels(picture, picture.rect(), point, false);
                continue;
            }
            for (int py = 0; py < ph; ++py)
                for (int px = 0; px < pw; ++px) {
                    const int x0 = tx + px * scale, y0 = ty + py * scale;
                    // Blocks wholly outside the target are skipped; those that cross its edge are
                    // still handed to fillRect.
                    if (x0 >= target.width() || y0 >= target.height() || x0 + scale <= 0 ||
                        y0 + scale <= 0)
                        continue;
                    target.fillRect(Rectangle(x0, y0, scale, scale), picture.getPixel32(px, py));
                }
        }
}

double Renderer::hurtAlpha() {
    if (painHurtAlpha > 0) {
        // Asking for the alpha also fades the pain, so this must be called just once a frame. A
        // pain of 0.5 lasts about 25 calls, and the clamp to 0 ends it cleanly.
        painHurtAlpha -= 0.02;
        if (painHurtAlpha <= 0) painHurtAlpha = 0;
    }
    double alpha = painHurtAlpha;
    if (game && game->playerHealthBar && game->playerHealthBar->glowActive &&
        !ProgressBar::glowTable.empty())
        alpha += 0.45 + 0.05 * ProgressBar::glowTable[static_cast<size_t>(ProgressBar::glowCount) %
                                                      ProgressBar::glowTable.size()];
    return alpha;
}

// Her tile lies under the picture's centre pixel, magnified to one pixel a tile.
void Renderer::drawHurtVignette() {
    const bool rogue = game && game->player && game->player->active;
    const bool glowing = game && game->playerHealthBar && game->playerHealthBar->glowActive;
    // Leaving here skips hurtAlpha, so the pain does not fade while the rogue is missing or
    // inactive.
    if (!rogue || (painHurtAlpha <= 0 && !glowing)) {
        hurtFlash->visible = false;
        return;
    }
    const double alpha = hurtAlpha();
    // The fade inside hurtAlpha can use up the last of the pain: 0.02 passes the test above and
    // comes back as 0.
    if (alpha <= 0) {
        hurtFlash->visible = false;
        return;
    }
    hurtFlash->x = -canvas->x;
    hurtFlash->y = -canvas->y;
    hurtFlash->alpha = alpha;
    const int cx = hurtBitmapData->width() / 2, cy = hurtBitmapData->height() / 2;
    // The origin is the picture's corner, half a picture up and left of her tile: with a picture
    // 64 wide and her at column 40, it lies at column 8. Beyond that copy the picture repeats
    // until the view is full.
    fillRepeating(*hurtFlash->bitmapData, *hurtBitmapData, Tile::SCALE,
                  (game->player->mapX - cx) * Tile::SCALE + int(canvas->x),
                  (game->player->mapY - cy) * Tile::SCALE + int(canvas->y));
    hurtFlash->visible = true;
}

void Renderer::drawSceneryBackground() {
    if (sceneManager) sceneManager->renderBackground();
}

// Draws only members whose graphic exists and is visible; null entries in the list are passed
// over.
template <class List> static void renderVisible(const List& list) {
    for (const auto& m : list)
        if (m && m->gfx && m->gfx->visible) m->render();
}

// Has no visibility test of its own, so each member's render is called even when its graphic is
// hidden.
template <class List> static void renderAll(const List& list) {
    for (const auto& m : list)
        if (m) m->render();
}

void Renderer::renderPortals() {
    if (game) renderVisible(game->portals);
}

void Renderer::copyBlockLayer() {
    if (!blockBitmapData) return;
    // Only the corner moves; the size set in init is the view. A canvas at -100 reads the layer
    // from x 100, which lands at the screen's left edge.
    blockRect.x = -canvas->x;
    blockRect.y = -canvas->y;
    point.x = point.y = 0;
    bitmapData->copyPixels(*blockBitmapData, blockRect, point, true);
}

void Renderer::renderChaosWalls() {
    if (game) renderVisible(game->chaosWalls);
}

void Renderer::stepLiveWindow() {
    if (liveWindowStep) liveWindowStep();
}

// False when there is no game or no map, so stepLightMap must still check the light map for
// itself.
bool Renderer::onArea() const {
    return game && game->map && game->map->type == Map::AREA;
}

void Renderer::stepLightMap() {
    if (game && game->lightMap && !onArea()) game->lightMap->main();
}

void Renderer::renderTorches() {
    if (game) renderAll(game->torches);
}

void Renderer::renderItems() {
    if (game) renderVisible(game->items);
}

void Renderer::renderEntities() {
    if (game) renderVisible(game->entities);
}

void Renderer::renderBalrog() {
    if (game && game->balrog) game->balrog->render();
}

void Renderer::renderRogue() {
    if (game && game->player) game->player->render();
}

void Renderer::renderExplosions() {
    if (game) renderAll(game->explosions);
}

void Renderer::drawSceneryForeground() {
    if (sceneManager) sceneManager->renderForeground();
}

// One walk from last to first steps and draws; effects born in it wait for the next frame.
void Renderer::stepEffects() {
    // Waiting births join before the walk, so each gets its first step in this frame.
    fx.insert(fx.end(), fxSpawn.begin(), fxSpawn.end());
    fxSpawn.clear();
    // The spent go in one sweep first: erasing each in the walk costs a shift apiece, and a
    // bleeding level has thousands.
    std::erase_if(fx, [](const std::shared_ptr<FX>& f) { return !f->active; });
    // Counting by index stays valid if a step appends to fx and the vector moves its storage.
    // Anything appended lies behind the walk and is not visited until the next frame.
    for (size_t i = fx.size(); i-- > 0;)
        fx[i]->main();
    // Measured after the walk, so effects that ended during it still count; the sweep drops them
    // next frame.
    fxThrottle = fx.size() > static_cast<size_t>(FX_THROTTLE);
}

void Renderer::renderEditor() {
    if (game && game->editor && game->editor->active) game->editor->render();
}

// The window around the rogue's graphic position: her body's centre and its bottom.
void Renderer::recordGifFrame() {
    // Runs as the last step of main, so the recorded frame holds everything drawn before it.
    if (!gifBuffer || !gifBuffer->active || !game || !game->player || !game->player->gfx) return;
    const DisplayObject& her = *game->player->gfx;
    gifBuffer->record(her.x - GifBuffer::LEFT_OF_ROGUE, her.y - GifBuffer::ABOVE_ROGUE);
}

std::shared_ptr<FX> Renderer::addFX(double x, double y, std::shared_ptr<BlitRect> blit,
                                    std::optional<Point> dir, int delay, bool spawn, bool looped) {
    auto item = fxPool.reusable();
    // Only one branch runs, so the picture is moved from once. A newly made effect is also given
    // to the pool, which is how later calls come to find it.
    if (item) {
        item->recycle(x, y, std::move(blit), bitmapData, bitmap, dir, delay, looped);
    } else {
        item = std::make_shared<FX>(x, y, std::move(blit), bitmapData, bitmap, dir, delay, looped);
        fxPool.keep(item);
    }
    (spawn ? fxSpawn : fx).push_back(item);
    return item;
}

bool Renderer::replayFX(std::shared_ptr<FX>& kept, double x, double y,
                        const std::shared_ptr<BlitRect>& blit) {
    if (!kept) {
        kept = addFX(x, y, blit);
        return true;
    }
    // A count of 1 means the caller's pointer is the sole owner. While the fx list still holds the
    // effect the count is higher, so it is left playing and the answer is false.
    if (kept.use_count() != 1) return false;
    kept->recycle(x, y, blit, bitmapData, bitmap);
    fx.push_back(kept);
    return true;
}

std::shared_ptr<DebrisFX> Renderer::addDebris(double x, double y, std::shared_ptr<BlitRect> blit,
                                              double vx, double vy, std::shared_ptr<BlitRect> print,
                                              bool smear, bool spawn) {
    auto item = debrisPool.reusable();
    if (item) {
        item->recycleDebris(x, y, std::move(blit), bitmapData, bitmap, std::move(print), smear);
    } else {
        item = std::make_shared<DebrisFX>(x, y, std::move(blit), bitmapData, bitmap,
                                          std::move(print), smear);
        debrisPool.keep(item);
    }
    // Both paths meet here, so recycled and new pieces alike get their starting speed before they
    // enter a list.
    item->addVelocity(vx, vy);
    (spawn ? fxSpawn : fx).push_back(item);
    return item;
}

Point Renderer::randomPointIn(const Rectangle& rect) const {
    // Each coordinate is drawn in its own statement, x first, which fixes the order of the random
    // draws.
    const double x = rect.x + game->random.range(rect.width);
    return Point(x, rect.y + game->random.range(rect.height));
}

std::pair<std::shared_ptr<BlitRect>, std::shared_ptr<BlitRect>>
Renderer::pickDebris(int type) const {
    // type indexes all four picture lists unchecked, so it must be a valid entry in each; a
    // negative one would turn into a huge index. One coin flip picks both pictures, which keeps a
    // piece and its print the same size.
    const auto t = static_cast<size_t>(type);
    if (game->random.coinFlip()) return {smallDebrisBlits[t], smallFadeBlits[t]};
    return {bigDebrisBlits[t], bigFadeBlits[t]};
}

// Sparks are plain fading effects, shown at once somewhere in their fade.
void Renderer::createSparkRect(const Rectangle& rect, int quantity, double vx, double vy,
                               int type) {
    const auto t = static_cast<size_t>(type);
    for (int i = burstSize(quantity); i > 0; --i) {
        const Point at = randomPointIn(rect);
        std::shared_ptr<BlitRect> blit;
        if (game->random.coinFlip())
            blit = bigFadeBlits[t];
        else
            blit = smallFadeBlits[t];
        // A speed of 0 draws no random number, so whether vx and vy are zero changes how far the
        // random sequence advances for each spark.
        const double driftX = vx != 0 ? game->random.range(vx) : 0;
        const double driftY = vy != 0 ? game->random.range(vy) : 0;
        auto spark = addFX(at.x, at.y, std::move(blit), Point(driftX, driftY));
        spark->frame = game->random.rangeInt(FADE_FRAMES);
    }
}

void Renderer::createDebrisRect(const Rectangle& rect, double vx, int quantity, int type) {
    for (int i = burstSize(quantity); i > 0; --i) {
        const Point at = randomPointIn(rect);
        auto [blit, print] = pickDebris(type);
        const double velX = vx + game->random.range(vx);
        // Negative is up the screen, so the pieces are thrown upward whatever the sideways speed.
        const double velY = -game->random.range(5.5);
        addDebris(at.x, at.y, blit, velX, velY, print, true);
    }
}

void Renderer::createDebrisRectDir(const Rectangle& rect, double vx, double vy, int quantity,
                                   int type) {
    for (int i = burstSize(quantity); i > 0; --i) {
        const Point at = randomPointIn(rect);
        auto [blit, print] = pickDebris(type);
        const double velX = vx + game->random.range(vx);
        // Unlike createDebrisRect, the vertical speed follows the caller's direction too: vy plus
        // a random share taken from vy.
        const double velY = vy + game->random.range(vy);
        addDebris(at.x, at.y, blit, velX, velY, print, true);
    }
}

void Renderer::createDebrisExplosion(const Rectangle& rect, double speed, int quantity, int type) {
    for (int i = burstSize(quantity); i > 0; --i) {
        const Point at = randomPointIn(rect);
        auto [blit, print] = pickDebris(type);
        // A separate coin flip for each axis chooses the sign handed to range: a speed of 4 gives
        // 4 or -4, so the pieces scatter to both sides.
        const double s1 = game->random.coinFlip() ? -speed : speed;
        const double s2 = game->random.coinFlip() ? -speed : speed;
        const double velX = game->random.range(s1);
        // The constant lifts the whole vertical spread upward, so even a piece with no random
        // share rises at first.
        const double velY = -3.5 + game->random.range(s2);
        addDebris(at.x, at.y, blit, velX, velY, print, true);
    }
}

// Every piece starts from the same point, so the spread comes from the speeds alone.
void Renderer::createDebrisSpurt(double x, double y, double vx, int quantity, int type) {
    for (int i = burstSize(quantity); i > 0; --i) {
        auto [blit, print] = pickDebris(type);
        const double velX = vx + game->random.range(vx);
        const double velY = -game->random.range(4.5);
        addDebris(x, y, blit, velX, velY, print, true);
    }
}

// Only the second term of each axis takes the random product, so the spread leans one way.
void Renderer::createSparks(double x, double y, double dx, double dy, int quantity) {
    for (int i = burstSize(quantity); i > 0; --i) {
        // With dx 2 and dy 0 the fixed parts are 2 across and -2 down; range gets 0 for the
        // sideways spread and 4 for the vertical one.
        const double spreadX = game->random.range(2 * dy);
        const double velX = dx - dy + spreadX * game->random.range(5);
        const double spreadY = game->random.range(2 * dx);
        const double velY = dy - dx + spreadY * game->random.range(5);
        addDebris(x, y, sparkBlit, velX, velY);
    }
}

void Renderer::createDrips(const std::shared_ptr<Rectangle>& rect, int quantity, int type) {
    for (int i = burstSize(quantity); i > 0; --i) {
        // The picture is drawn before the point, the reverse of the debris methods; swapping the
        // two would change which random numbers each one gets.
        auto [blit, print] = pickDebris(type);
        const Point at = randomPointIn(*rect);
        // Drips are made fresh rather than taken from a pool, and each is handed the shared
        // rectangle itself, not a copy.
        fx.push_back(std::make_shared<DripFX>(at.x, at.y, blit, bitmapData, bitmap, print, rect));
    }
}
