#include "gfx/ItemClip.h"

#include "Library.h"

Game* ItemClip::game = nullptr;
Renderer* ItemClip::renderer = nullptr;

void ItemClip::build(const Library& library) {
    addChild(library.newClip("ItemClip"));
}
