#pragma once
#include "runtime/Rectangle.h"
#include "runtime/Sprite.h"

// A sprite whose drawing is cut to a rectangle of its own space: the menu's columns slide
// past the menu's edges every move, and a plain clip costs far less than a mask layer. The
// rectangle is cut as the box its corners make on the target, so it is exact while nothing
// turns the sprite.
class ClipSprite : public Sprite {
  public:
    Rectangle clip;

    void renderContent(const RenderState& state) const override;
};
