#include "gfx/Renderer.h"

#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Effect.h"
#include "engine/Entity.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/FX.h"
#include "gfx/ItemClip.h"
#include "gfx/LightMap.h"
#include "gfx/SceneManager.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "ui/menu/EditorMenuList.h"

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
    if (Entity::renderer == this) setStaticRenderer(nullptr);
}

void Renderer::init(bool shakeOff) {
    setStaticRenderer(this);
    screenshakeOff = shakeOff;
    bitmapData = std::make_shared<BitmapData>(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
    if (game && game->library) zoneBackgroundBitmaps = zoneBackgroundPieces(*game->library->assets);
    initialized = true;
}

Renderer::PieceLists Renderer::zoneBackgroundPieces(const AssetLibrary& library) {
    PieceLists lists;
    for (int i = 1; i <= 12; ++i) {
        auto piece = library.newBitmapData("BackB" + std::to_string(i));
        if (!piece) continue;
        lists[static_cast<size_t>((i - 1) / 4)].push_back(piece);
        if (i <= 8) lists[3].push_back(piece);
    }
    return lists;
}

void Renderer::createRenderLayers(const std::shared_ptr<Sprite>& holder) {
    canvas = std::make_shared<Sprite>();
    backgroundShape = std::make_shared<Shape>();
    backgroundShape->graphics.beginFill(0xFF000000);
    backgroundShape->graphics.drawRect(0, 0, Game::WIDTH, Game::HEIGHT);
    backgroundShape->graphics.endFill();
    canvas->addChild(backgroundShape);
    bitmap = std::make_shared<Bitmap>(bitmapData);
    canvas->addChild(bitmap);
    lightningShape = std::make_shared<Shape>();
    canvas->addChild(lightningShape);
    lightBitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(
        Game::WIDTH / Tile::SCALE + 1, Game::HEIGHT / Tile::SCALE + 1, true, 0));
    lightBitmap->scaleX = lightBitmap->scaleY = Tile::SCALE;
    lightBitmap->visible = false; // switched on by level entry
    canvas->addChild(lightBitmap);
    if (game && game->library) {
        hurtFlash = game->library->newBitmap("HurtB");
        if (hurtFlash) {
            hurtFlash->visible = false;
            canvas->addChild(hurtFlash);
        }
    }
    if (holder) holder->addChild(canvas);
    fx.clear();
    camera = std::make_shared<CanvasCamera>();
}

void Renderer::clearLightning() {
    if (lightningShape) lightningShape->graphics.clear();
}

// Until the level drawing stands, a frame of play is the black screen.
void Renderer::main() {}
