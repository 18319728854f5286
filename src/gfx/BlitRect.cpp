/*
 * Fills solid rectangles and supplies the placement, copying and grid drawing that picture blits
 * build on. createMultiRenderArray splits a large area into bitmaps, and multiRender finds the
 * cells under a blit and calls the virtual drawAt for each with cell-relative coordinates, so a
 * subclass that replaces drawAt gets its own content drawn there.
 */
#include "gfx/BlitRect.h"

#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObjectContainer.h"

Point BlitRect::p;

BlitRect::BlitRect(int dx, int dy, int width, int height, uint32_t col)
    : dx(dx), dy(dy), width(width), height(height), rect(0, 0, width, height), col(col) {}

void BlitRect::render(BitmapData& destination, int frame) {
    BlitRect::drawAt(destination, x + dx, y + dy, frame);
}

void BlitRect::drawAt(BitmapData& destination, int px, int py, int) {
    rect.x = px;
    rect.y = py;
    destination.fillRect(rect, col);
}

void BlitRect::copyFieldsTo(BlitRect& copy) const {
    copy.x = x;
    copy.y = y;
    copy.dx = dx;
    copy.dy = dy;
    copy.width = width;
    copy.height = height;
    copy.col = col;
    copy.totalFrames = totalFrames;
    // drawAt leaves rect at the last drawn position, so the copy starts from a fresh one at the
    // origin.
    copy.rect = Rectangle(0, 0, width, height);
}

std::shared_ptr<BlitRect> BlitRect::clone() const {
    auto copy = std::make_shared<BlitRect>();
    copyFieldsTo(*copy);
    return copy;
}

// Only the cells under the corners are visited, so the blit must be no larger than a cell.
void BlitRect::multiRender(Grid& grid, int scale, int frame) {
    if (grid.empty() || scale <= 0) return;
    const int px = x + dx, py = y + dy;
    const int left = px / scale, top = py / scale;
    const int right = (px + width) / scale, bottom = (py + height) / scale;
    const int rows = static_cast<int>(grid.size());
    const int cols = static_cast<int>(grid[0].size());
    const int cellCols[2] = {left, right}, cellRows[2] = {top, bottom};
    for (int r = 0; r < 2; ++r) {
        // When both corners share a row, a second pass would draw the same cells again and blend a
        // picture twice.
        if (r == 1 && bottom == top) break;
        for (int c = 0; c < 2; ++c) {
            if (c == 1 && right == left) break;
            const int col = cellCols[c], row = cellRows[r];
            if (col < 0 || col >= cols || row < 0 || row >= rows) continue;
            auto& cell = grid[static_cast<size_t>(row)][static_cast<size_t>(col)];
            // With scale 2880, a blit 20 wide at px 2870 is drawn at 2870 in column 0 and at -10
            // in column 1.
            if (cell) drawAt(*cell, px - scale * col, py - scale * row, frame);
        }
    }
}

BlitRect::Grid BlitRect::createMultiRenderArray(int width, int height,
                                                DisplayObjectContainer& holder, int scale) {
    Grid grid;
    if (width <= 0 || height <= 0 || scale <= 0) return grid;
    const int cols = (width + scale - 1) / scale, rows = (height + scale - 1) / scale;
    for (int r = 0; r < rows; ++r) {
        auto& row = grid.emplace_back();
        for (int c = 0; c < cols; ++c) {
            // The last column takes the remainder: width 6000 at scale 2880 gives columns of 2880,
            // 2880 and 240.
            const int w = c == cols - 1 ? width - c * scale : scale;
            const int h = r == rows - 1 ? height - r * scale : scale;
            auto cell = std::make_shared<BitmapData>(w, h, true, 0);
            auto shown = std::make_shared<Bitmap>(cell);
            shown->x = c * scale;
            shown->y = r * scale;
            holder.addChild(shown);
            row.push_back(cell);
        }
    }
    return grid;
}
