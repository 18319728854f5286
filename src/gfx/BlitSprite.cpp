/*
 * Rasterises a display object into a bitmap and copies that bitmap onto others in several ways:
 * blended, by channel, through an alpha bitmap or merged. rasterise leaves the clip's bounds in a
 * static that adoptPicture reads straight afterwards, so no other rasterise call may come between
 * them. The drawing methods ask the virtual picture for the bitmap of a frame and return quietly
 * on null, and they share the static point p as destination.
 */
#include "gfx/BlitSprite.h"

#include <cmath>

#include "Game.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Matrix.h"

Rectangle BlitSprite::bounds;

BlitSprite::BlitSprite() : BlitRect(0, 0, 0, 0, 0) {
    // The BlitRect default is one frame; zero makes hasFrame refuse every index until the creator
    // sets a count.
    totalFrames = 0;
    rect.setEmpty();
}

BlitSprite::BlitSprite(const DisplayObject& clip, const ColorTransform* colorTransform) {
    adoptPicture(rasterise(clip, colorTransform));
}

void BlitSprite::adoptPicture(std::shared_ptr<BitmapData> picture) {
    data = std::move(picture);
    // Offsets truncate toward zero; the picture is the bounds' size rounded up.
    dx = static_cast<int>(bounds.x);
    // Bounds starting at -3.5 and 10.2 long give an offset of -3 and a size of 11.
    dy = static_cast<int>(bounds.y);
    width = data->width();
    height = data->height();
    rect = Rectangle(0, 0, width, height);
    col = 0xFF000000;
    totalFrames = 1;
}

std::shared_ptr<BitmapData> BlitSprite::rasterise(const DisplayObject& clip,
                                                  const ColorTransform* colorTransform) {
    // Measured in the clip's own space, so its position in its parent does not count.
    bounds = clip.getBounds(&clip);
    const int w = static_cast<int>(std::ceil(bounds.width));
    const int h = static_cast<int>(std::ceil(bounds.height));
    if (w <= 0 || h <= 0) {
        if (Game::trace) Game::trace("blit: " + clip.name + " has no picture; drawn as 1x1 clear");
        return std::make_shared<BitmapData>(1, 1, true, 0);
    }
    auto picture = std::make_shared<BitmapData>(w, h, true, 0);
    // Moves the bounds' top-left corner to pixel (0, 0): bounds starting at x -8 need a shift of
    // +8.
    const Matrix shift(1, 0, 0, 1, -bounds.x, -bounds.y);
    picture->draw(clip, shift, colorTransform ? *colorTransform : ColorTransform());
    return picture;
}

BitmapData* BlitSprite::picture(int) {
    return data.get();
}

void BlitSprite::render(BitmapData& destination, int frame) {
    drawAt(destination, x + dx, y + dy, frame);
}

void BlitSprite::drawAt(BitmapData& destination, int px, int py, int frame) {
    BitmapData* pic = picture(frame);
    if (!pic) return;
    p.x = px;
    p.y = py;
    destination.copyPixels(*pic, rect, p, true);
}

void BlitSprite::copySpriteFieldsTo(BlitSprite& copy) const {
    copyFieldsTo(copy);
    // The bitmap is copied too, so filtering or drawing on a clone leaves the original as it was.
    if (data) copy.data = std::make_shared<BitmapData>(*data);
}

std::shared_ptr<BlitRect> BlitSprite::clone() const {
    auto copy = std::make_shared<BlitSprite>();
    copySpriteFieldsTo(*copy);
    return copy;
}

void BlitSprite::add(const BlitSprite& other) {
    if (!data || !other.data) return;
    // This sprite's own dx and dy are not subtracted: an other.dx of 4 lands at pixel column 4 of
    // this picture.
    data->copyPixels(*other.data, other.rect, Point(other.dx, other.dy), true);
}

void BlitSprite::resize(int ndx, int ndy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    auto fresh = std::make_shared<BitmapData>(w, h, true, 0);
    // The old picture is copied before data is replaced; what falls outside the new size is lost.
    if (data) fresh->copyPixels(*data, data->rect(), Point(ndx, ndy), true);
    data = std::move(fresh);
    width = w;
    height = h;
    rect.width = w;
    rect.height = h;
}

void BlitSprite::draw(const DisplayObject& clip, const ColorTransform* colorTransform,
                      int blendMode) {
    if (!data) return;
    const Rectangle b = clip.getBounds(&clip);
    data->draw(clip, Matrix(1, 0, 0, 1, -b.x, -b.y),
               colorTransform ? *colorTransform : ColorTransform(), blendMode);
}

void BlitSprite::renderChannel(BitmapData& destination, uint32_t sourceChannel,
                               uint32_t destChannel, int frame) {
    BitmapData* pic = picture(frame);
    if (!pic) return;
    p.x = x + dx;
    p.y = y + dy;
    destination.copyChannel(*pic, rect, p, sourceChannel, destChannel);
}

void BlitSprite::renderAlpha(BitmapData& destination, const BitmapData& alphaBitmap,
                             const Point& alphaPoint, int frame) {
    BitmapData* pic = picture(frame);
    if (!pic) return;
    p.x = x + dx;
    p.y = y + dy;
    destination.copyPixels(*pic, rect, p, &alphaBitmap, alphaPoint, true);
}

void BlitSprite::renderMerge(BitmapData& destination, uint32_t redMultiplier,
                             uint32_t greenMultiplier, uint32_t blueMultiplier,
                             uint32_t alphaMultiplier, int frame) {
    BitmapData* pic = picture(frame);
    if (!pic) return;
    p.x = x + dx;
    p.y = y + dy;
    // With a multiplier of 64, source 200 over destination 100 gives (200 * 64 + 100 * 192) / 256
    // = 125.
    destination.merge(*pic, rect, p, redMultiplier, greenMultiplier, blueMultiplier,
                      alphaMultiplier);
}

void BlitSprite::applyFilter(const BitmapFilter& filter, int, int) {
    if (data) data->applyFilter(*data, data->rect(), Point(), filter);
}

std::vector<std::shared_ptr<BlitSprite>>
BlitSprite::getBlitSprites(const DisplayObjectContainer& container) {
    std::vector<std::shared_ptr<BlitSprite>> pieces;
    for (const auto& child : container.children()) {
        auto piece = std::make_shared<BlitSprite>(*child);
        // The picture holds only the child's own space, so its place in the container is kept
        // here, with fractions dropped.
        piece->x = static_cast<int>(child->x);
        piece->y = static_cast<int>(child->y);
        pieces.push_back(piece);
    }
    return pieces;
}
