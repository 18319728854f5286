#include "gfx/BlitSprite.h"

#include <algorithm>
#include <cmath>

#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "runtime/Matrix.h"
#include "runtime/Point.h"

BlitSprite::BlitSprite(std::shared_ptr<BitmapData> picture, int dx, int dy)
    : BlitRect(dx, dy, picture ? picture->width() : 1, picture ? picture->height() : 1, 0),
      data(std::move(picture)) {}

BlitSprite::BlitSprite(const DisplayObject& source) {
    Rectangle b = source.getBounds(&source);
    dx = static_cast<int>(std::floor(b.x));
    dy = static_cast<int>(std::floor(b.y));
    width = std::max(1, static_cast<int>(std::ceil(b.x + b.width)) - dx);
    height = std::max(1, static_cast<int>(std::ceil(b.y + b.height)) - dy);
    rect = Rectangle(0, 0, width, height);
    data = std::make_shared<BitmapData>(width, height, true, 0);
    data->draw(source, Matrix(1, 0, 0, 1, -dx, -dy));
}

void BlitSprite::render(BitmapData& destination, int) {
    if (data) destination.copyPixels(*data, rect, Point(x + dx, y + dy), nullptr, Point(), true);
}

void BlitSprite::resize(int ndx, int ndy, int w, int h) {
    auto fresh = std::make_shared<BitmapData>(w, h, true, 0);
    if (data) fresh->copyPixels(*data, data->rect(), Point(ndx, ndy), nullptr, Point(), true);
    data = fresh;
    width = w;
    height = h;
    rect.width = w;
    rect.height = h;
}

void BlitSprite::add(const BlitSprite& blit) {
    if (!data || !blit.data) return;
    data->copyPixels(*blit.data, blit.data->rect(), Point(blit.dx, blit.dy), nullptr, Point(),
                     true);
}
