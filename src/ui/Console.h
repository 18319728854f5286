#pragma once
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Point.h"
#include "ui/TextBox.h"

class AssetLibrary;
#include <memory>
#include <string>
#include <vector>

// The three-line message strip at the bottom of the play screen, and the game's log: new
// lines scroll in one after another behind a blinking cursor, and every line printed is
// kept in the log text. Make it with std::make_shared.
class Console : public Bitmap {
  public:
    static constexpr int HEIGHT = 35;
    static constexpr int WIDTH = 320;
    static constexpr int LINE_SPACING = 11;
    static constexpr int SCROLL_SPEED_MAX = 4;
    static constexpr int SCROLL_UP_STOP_Y = HEIGHT - (LINE_SPACING + 2);
    static constexpr uint32_t BACKGROUND_COL = 0xFF111111;
    static constexpr uint32_t BORDER_COL = 0xFF999999;
    // Room kept up front: lines waiting to scroll in, and characters of the log (which grows
    // by doubling past it), so that printing in play takes nothing from the heap.
    static constexpr size_t QUEUED_LINES = 16;
    static constexpr size_t LOG_ROOM = 1 << 16;

    std::string log;
    int logLines = 0;
    int targetScrollDir = -1;
    int scrollDir = -1;                                 // the direction in force
    std::vector<std::shared_ptr<BitmapData>> lineQueue; // newest first
    std::vector<int> cursorPositions;
    Point scrollPoint;
    bool scrolling = false;
    BitmapData border;
    std::shared_ptr<TextBox> lineBox;

    // The blinking cursor: its frames, the current one, and where it stands.
    std::vector<std::shared_ptr<BitmapData>> cursorFrames;
    int cursorFrame = 0;
    Point cursorPos;

    // scrollDir: the profile's consoleScrollDir. cursorFrames: the insertion-point clip's
    // frames (a plain blinking bar when none are given).
    explicit Console(int scrollDir = -1,
                     std::vector<std::shared_ptr<BitmapData>> cursorFrames = {});

    // The frames of the insertion-point clip, one a game frame (empty when it is missing).
    static std::vector<std::shared_ptr<BitmapData>> cursorFramesFrom(const AssetLibrary& library);

    void print(const std::string& str);
    std::string getLog(int lines) const;
    void toggleScrollDir();
    // One frame of scrolling and blinking; runs in every game state (its own frame
    // handler calls it).
    void main();
    ~Console() override;

    static int restY(int dir) { return dir == 1 ? 0 : SCROLL_UP_STOP_Y; }
    static int cursorY(int dir) { return dir == 1 ? 3 : SCROLL_UP_STOP_Y + 3; }
    static int startY(int dir) { return dir == 1 ? -LINE_SPACING : HEIGHT - 2; }

  private:
    int frameListener = 0;
    // Line pictures that have scrolled in, for the next lines; and the text being printed.
    std::vector<std::shared_ptr<BitmapData>> spareLines;
    std::string printing;
    std::string piece;
    void printLine(const std::string& line);
    Rectangle cursorRect() const;
    void drawLine(const BitmapData& line, int y);
};
