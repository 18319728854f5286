#pragma once
#include "engine/Entity.h"

// A wall torch: a small fixed light drawn by the renderer's torch pass, lit anew with a
// slightly random reach each time its tile comes into the live window.
class Torch : public Entity {
  public:
    static constexpr int RADIUS = 3;
    static constexpr int BRIGHTNESS = 127;

    Torch(std::shared_ptr<DisplayObject> gfx = nullptr, int x = 0, int y = 0);
    // Its light, 3 or 4 tiles, drawn from the play generator.
    void mapInit();
    // Parked, and out of the level's torch list when it is in it.
    void remove() override;
};
