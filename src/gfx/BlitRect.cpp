#include "gfx/BlitRect.h"

#include "runtime/BitmapData.h"

void BlitRect::render(BitmapData& destination, int) {
    destination.fillRect(Rectangle(x + dx, y + dy, width, height), col);
}
