/*
 * Turns printed text into a strip of line pictures that scroll in one at a time, and keeps the
 * same text in a growing log. print upper-cases and splits the text, and printLine draws each line
 * and puts it at the front of a queue. main, run once a frame, takes the oldest line from the
 * back, moves it to its resting row and then lets the cursor blink. lineQueue and cursorPositions
 * run in parallel, so they must be added to and popped together. A change of direction waits until
 * the queue is empty.
 */
#include "ui/Console.h"

#include "runtime/AssetLibrary.h"
#include "runtime/Event.h"
#include <algorithm>
#include <cctype>

namespace {

std::vector<std::shared_ptr<BitmapData>> defaultCursor() {
    // A bar 5 wide and 7 high, shown for half a second and hidden for half a second.
    std::vector<std::shared_ptr<BitmapData>> frames;
    for (int i = 0; i < 30; i++)
        frames.push_back(std::make_shared<BitmapData>(5, 7, true, i < 15 ? 0xFFF7F7F7 : 0));
    return frames;
}
} // namespace

// Any dir other than 1 counts as -1. An empty frames list gives the plain bar, so cursorFrames has
// at least one entry, which the modulo in main and cursorRect relies on.
Console::Console(int dir, std::vector<std::shared_ptr<BitmapData>> frames)
    : Bitmap(std::make_shared<BitmapData>(WIDTH, HEIGHT, true, BACKGROUND_COL)),
      targetScrollDir(dir == 1 ? 1 : -1), scrollDir(targetScrollDir),
      border(WIDTH, HEIGHT, true, BORDER_COL),
      lineBox(std::make_shared<TextBox>(WIDTH, LINE_SPACING + 1, BACKGROUND_COL, BACKGROUND_COL)),
      cursorFrames(frames.empty() ? defaultCursor() : std::move(frames)) {
    // Clearing the inside leaves a one-pixel frame that can be blended over the strip without
    // hiding the lines.
    border.fillRect(Rectangle(1, 1, WIDTH - 2, HEIGHT - 2), 0);
    lineQueue.reserve(QUEUED_LINES);
    cursorPositions.reserve(QUEUED_LINES);
    spareLines.reserve(QUEUED_LINES);
    log.reserve(LOG_ROOM);
    // printLine takes the cursor position from lineWidths[0] alone, so a line must not wrap into a
    // second one.
    lineBox->wordWrap = false;
    // The handler belongs to this object, so it goes away with it.
    frameListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { main(); });
    // Resting means no line is on its way, so the first printLine moves the point to the start
    // row.
    scrollPoint = Point(0, restY(scrollDir));
    // Before any line the cursor stands where it would after an empty one.
    cursorPos = Point(lineBox->tracking + 2, cursorY(scrollDir));
}

// The frames may differ in size and offset, so each is drawn into a picture as large as the union
// of their bounds. With the box starting at x -2, an image at x 1 lands at 3. A frame without an
// image stays transparent. An empty result makes the constructor fall back to the bar.
std::vector<std::shared_ptr<BitmapData>> Console::cursorFramesFrom(const AssetLibrary& library) {
    std::vector<std::shared_ptr<BitmapData>> frames;
    auto cls = library.find("InsertionPointMC");
    if (!cls || cls->frames.empty()) return frames;
    Rectangle box = cls->bounds(1);
    for (int f = 1; f <= cls->totalFrames(); f++)
        box = box.unionWith(cls->bounds(f));
    for (const auto& fr : cls->frames) {
        auto b = std::make_shared<BitmapData>(std::max(1, int(box.width)),
                                              std::max(1, int(box.height)), true, 0);
        if (fr.image) b->copyPixels(*fr.image, fr.image->rect(), Point(fr.x - box.x, fr.y - box.y));
        frames.push_back(b);
    }
    return frames;
}

Rectangle Console::cursorRect() const {
    const BitmapData& f = *cursorFrames[size_t(cursorFrame) % cursorFrames.size()];
    return Rectangle(cursorPos.x, cursorPos.y, f.width(), f.height());
}

void Console::print(const std::string& str) {
    printing = str;
    for (char& c : printing)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (printing.find('\n') != std::string::npos) {
        size_t start = 0;
        while (true) {
            size_t end = printing.find('\n', start);
            // An empty piece is still printed, so "a\n\nb" gives three lines and a trailing
            // newline adds an empty one.
            piece.assign(printing, start,
                         end == std::string::npos ? std::string::npos : end - start);
            printLine(piece);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return;
    }
    printLine(printing);
}

void Console::printLine(const std::string& line) {
    lineBox->setText(line);
    const BitmapData& drawn = *lineBox->bitmapData;
    std::shared_ptr<BitmapData> picture;
    // Only the last spare picture is tried. When its size matches, its pixels are overwritten
    // instead of a new picture being made.
    if (!spareLines.empty() && spareLines.back()->width() == drawn.width() &&
        spareLines.back()->height() == drawn.height()) {
        picture = std::move(spareLines.back());
        spareLines.pop_back();
        picture->copyPixels(drawn, drawn.rect(), Point());
    } else {
        picture = std::make_shared<BitmapData>(drawn.clone());
    }
    lineQueue.insert(lineQueue.begin(), std::move(picture));
    cursorPositions.insert(cursorPositions.begin(), lineBox->lineWidths[0] + lineBox->tracking + 2);
    // The start row is set only when nothing is in transit. A line halfway in keeps its place and
    // the new one waits behind it.
    if (scrollPoint.y == restY(scrollDir)) scrollPoint.y = startY(scrollDir);
    if (!scrolling) {
        // The cursor has to be wiped while cursorPos still names its old place, before x moves
        // below.
        bitmapData->fillRect(cursorRect(), BACKGROUND_COL);
        cursorFrame = 0;
    }
    // The back entry belongs to the oldest waiting line, which is the next to come to rest.
    cursorPos.x = cursorPositions.back();
    scrolling = true;
    // A native build has no hosting page to mirror the line to.
    log += line;
    log += '\n';
    logLines++;
}

Console::~Console() {
    removeEventListener(Event::ENTER_FRAME, frameListener);
}

// The line picture is as wide as the strip and covers the side borders, so the border is blended
// back on top.
void Console::drawLine(const BitmapData& line, int y) {
    bitmapData->copyPixels(line, line.rect(), Point(0, y));
    bitmapData->copyPixels(border, border.rect(), Point(), nullptr, Point(), true);
}

// Moves the oldest line at most SCROLL_SPEED_MAX pixels a frame. For direction -1 it starts at 33
// and goes 29, 25, 22; for direction 1 it goes from -11 to -7, -3, 0. The last step is cut short
// so that y meets the resting row exactly, which the equality test below needs.
void Console::main() {
    if (!lineQueue.empty()) {
        const int rest = restY(scrollDir);
        int y = int(scrollPoint.y);
        if (scrollDir == 1 && y < rest) {
            int step = std::min(SCROLL_SPEED_MAX, rest - y);
            bitmapData->scroll(0, step);
            y += step;
        } else if (scrollDir == -1 && y > rest) {
            int step = std::min(SCROLL_SPEED_MAX, y - rest);
            bitmapData->scroll(0, -step);
            y -= step;
        }
        scrollPoint.y = y;
        drawLine(*lineQueue.back(), y);
        if (y == rest) {
            // The finished picture goes to the spares for printLine to reuse, and its cursor
            // position leaves with it to keep the two lists in step.
            spareLines.push_back(std::move(lineQueue.back()));
            lineQueue.pop_back();
            cursorPositions.pop_back();
            if (!lineQueue.empty()) {
                scrollPoint.y = startY(scrollDir);
                cursorPos.x = cursorPositions.back();
            } else {
                scrolling = false;
            }
        }
    }
    // The cursor is drawn only once the queue has run dry, which includes the very frame in which
    // the last line comes to rest.
    if (scrolling) return;
    bitmapData->fillRect(cursorRect(), BACKGROUND_COL);
    const BitmapData& f = *cursorFrames[size_t(cursorFrame)];
    bitmapData->copyPixels(f, f.rect(), cursorPos, nullptr, Point(), true);
    cursorFrame = (cursorFrame + 1) % int(cursorFrames.size());
    // Reached only when idle, so no line changes direction halfway. The new resting row is set
    // before print, because printLine compares against it to choose the start row.
    if (targetScrollDir != scrollDir) {
        scrollDir = targetScrollDir;
        scrollPoint.y = restY(scrollDir);
        cursorPos.y = cursorY(scrollDir);
        print("console scroll direction changed");
    }
}

// Lines come oldest first for direction -1 and newest first for 1, matching the strip. With A, B
// and C logged, getLog(2) gives B, C or C, B. A negative count gives an empty string and too large
// a count gives the whole log.
std::string Console::getLog(int lines) const {
    std::vector<std::string> all;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        all.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    size_t n = std::min(all.size(), size_t(std::max(0, lines)));
    std::vector<std::string> recent(all.end() - long(n), all.end());
    if (scrollDir == 1) std::reverse(recent.begin(), recent.end());
    std::string out;
    for (size_t i = 0; i < recent.size(); i++) {
        if (i) out += '\n';
        out += recent[i];
    }
    return out;
}

// Only the target changes here; main applies it when idle. Two calls before then cancel out.
void Console::toggleScrollDir() {
    targetScrollDir = targetScrollDir == -1 ? 1 : -1;
}
