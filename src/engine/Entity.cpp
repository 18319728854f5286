#include "engine/Entity.h"

#include <algorithm>

#include "util/stepLiveList.h"

#include "Game.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

Game* Entity::game = nullptr;
Renderer* Entity::renderer = nullptr;
int Entity::entityCount = 0;
std::weak_ptr<Entity::StoredLayers> Entity::storedLayers;
Matrix Entity::matrix;

Entity::Entity(std::shared_ptr<DisplayObject> gfx, bool free, bool addToEntities)
    : gfx(std::move(gfx)), addToEntities(addToEntities), free(free), entityNum(entityCount++) {}

// The list drops a parked member only at its next walk, so one woken before then (parked in
// the step, back in the window while the frame is drawn) is still held and must not be listed
// again: it would be stepped and drawn twice a frame.
void Entity::addToGame() {
    if (!addToEntities || !game) return;
    joinLiveList(game->entities, shared_from_this());
}

void Entity::render() {
    drawGfx();
}

void Entity::drawGfx(const Rectangle* clip) {
    if (!gfx || !renderer || !renderer->bitmapData || !renderer->bitmap) return;
    matrix = gfx->localMatrix();
    matrix.tx -= renderer->bitmap->x;
    matrix.ty -= renderer->bitmap->y;
    // The picture's alpha is part of its colour transform, as on the display list.
    ColorTransform shown = gfx->colorTransform;
    shown.alphaMultiplier *= gfx->alpha;
    renderer->bitmapData->draw(*gfx, matrix, shown, 0, clip);
}

void Entity::remove() {
    if (!active) return;
    active = false;
    parkInStoredCell();
}

// The one place that knows the stored cell's type. A tile off the stored grid parks in the
// nearest cell on it, so the object is kept rather than lost.
void Entity::parkInStoredCell() {
    auto self = weak_from_this().lock();
    auto stored = storedLayers.lock();
    if (!self || !stored || stored->empty()) return;
    auto& layers = *stored;
    auto& layer = layers[static_cast<size_t>(std::clamp(mapZ, 0, int(layers.size()) - 1))];
    if (layer.empty()) return;
    auto& row = layer[static_cast<size_t>(std::clamp(mapY, 0, int(layer.size()) - 1))];
    if (row.empty()) return;
    row[static_cast<size_t>(std::clamp(mapX, 0, int(row.size()) - 1))].add(self);
}

void Entity::print(const std::string& line) {
    if (game && game->console) game->console->print(line);
}

void Entity::queueSound(const std::string& name) {
    if (game && game->soundQueue) game->soundQueue->add(name);
}
