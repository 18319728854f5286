#include "engine/Chest.h"

#include "engine/Item.h"
#include "geom/Tile.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"

Chest::Chest(std::shared_ptr<DisplayObject> g, double x, double y,
             std::vector<std::shared_ptr<Item>> items, bool isOpened)
    : Entity(std::move(g), false, false), contents(std::move(items)), opened(isOpened) {
    if (opened) contents.clear();
    mapX = static_cast<int>(x / Tile::SCALE);
    mapY = static_cast<int>((y - 1) / Tile::SCALE);
    if (gfx) {
        gfx->x = x;
        gfx->y = y;
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(gfx))
            clip->gotoAndStop(opened ? "open" : "closed");
    }
}

void Chest::mimicInit(int, int) {}

Amf3Value Chest::toXML() const {
    if (opened) return Amf3Value();
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node chest = doc->append_child("chest");
    for (const auto& item : contents)
        if (item) chest.append_copy(item->toXML().xml());
    return Amf3Value(doc);
}
