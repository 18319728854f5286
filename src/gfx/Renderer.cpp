#include "gfx/Renderer.h"

#include "Game.h"
#include "UserData.h"
#include "level/Content.h"
#include "level/Map.h"
#include "engine/Effect.h"
#include "engine/Entity.h"
#include "gfx/CanvasCamera.h"
#include "gfx/FX.h"
#include "gfx/ItemClip.h"
#include "gfx/LightMap.h"
#include "gfx/SceneManager.h"
#include "runtime/BitmapData.h"
#include "ui/menu/EditorMenuList.h"

Renderer::Renderer(Game* game) : game(game) {}
Renderer::~Renderer() = default;

void Renderer::init(bool shakeOff) {
    Entity::renderer = this;
    LightMap::renderer = this;
    Effect::renderer = this;
    FX::renderer = this;
    ItemClip::renderer = this;
    SceneManager::renderer = this;
    EditorMenuList::renderer = this;
    UserData::renderer = this;
    Map::renderer = this;
    Content::renderer = this;
    screenshakeOff = shakeOff;
    bitmapData = std::make_shared<BitmapData>(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
    initialized = true;
}

void Renderer::createRenderLayers(const std::shared_ptr<Sprite>&) {
    fx.clear();
    camera = std::make_shared<CanvasCamera>();
}

void Renderer::clearLightning() {}

void Renderer::main() {
    // Until the level drawing stands, a frame of play is the black screen.
    ++framesDrawn;
}
