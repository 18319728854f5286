#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/ColorTransform.h"
#include "runtime/Sprite.h"

class CaptureBitmap;

class ClipSprite;
class Game;
class HotKeyMap;
class MenuCarousel;
class MenuList;
class MenuOption;
class TextBox;

// The menu widget every menu of the game is: a tree of lists walked in four directions, drawn
// as three columns around a fixed selection window, with a help line and information pages.
// Concrete menus build the tree and fill the two hooks. Hot keys replay recorded paths, polled
// in the frame step.
class Menu : public Sprite {
  public:
    static constexpr int LIST_WIDTH = 100;
    static constexpr int LINE_SPACING = 11;
    static constexpr int SELECTION_WINDOW_TAPER_WIDTH = 50;
    static constexpr int INFO_TEXT_BOX_WIDTH = 110;
    static constexpr int INFO_TEXT_BOX_HEIGHT = 169;
    static constexpr int INFO_TEXT_BOX_PAGE_WIDTH = 210;
    static constexpr double SIDE_ALPHAS = 0.7;
    static constexpr uint32_t SELECTION_WINDOW_COL = 0xFFEEEEEE;
    static constexpr uint32_t BACKGROUND_COL = 0x66111111;
    static constexpr uint32_t BORDER_COL = 0xFF999999;
    static inline const ColorTransform DISABLED_COL{1, 1, 1, 1, -100, -100, -100, 0};
    static constexpr int KEYS_HELD_DELAY = 5;
    static constexpr int MOVEMENT_GUIDE_DELAY = 30;
    static constexpr int PULSE_FRAMES = 30;
    static constexpr int HELP_HEIGHT = 36;
    static constexpr int UP = Collider::UP, RIGHT = Collider::RIGHT, DOWN = Collider::DOWN,
                         LEFT = Collider::LEFT;
    static constexpr int UP_MOVE = 0, RIGHT_MOVE = 1, DOWN_MOVE = 2, LEFT_MOVE = 3;
    static constexpr int HOT_KEY_OFFSET = 5;
    static constexpr int MOVE_DELAY_MIN = 1, MOVE_DELAY_MAX = 5;

    static Game* game;
    static int moveDelay;
    static std::vector<ColorTransform> NOT_VISITED_COLS;
    static std::shared_ptr<MenuList> keyChanger;

    // The model.
    std::vector<std::shared_ptr<MenuList>> branch;
    std::shared_ptr<MenuList> previousMenuList;
    std::shared_ptr<MenuList> currentMenuList;
    std::shared_ptr<MenuList> nextMenuList;
    int selection = 0;
    bool hideChangeSelection = false;
    std::weak_ptr<MenuCarousel> carousel;
    double menuWidth;
    double menuHeight;
    // Whether the menu is on display.
    bool active = false;

    // Hot keys: the slots, the recording in progress and each slot's pressed flag.
    static constexpr int HOT_KEY_TOTAL = 10;
    std::vector<std::shared_ptr<HotKeyMap>> hotKeyMaps =
        std::vector<std::shared_ptr<HotKeyMap>>(HOT_KEY_TOTAL);
    std::shared_ptr<HotKeyMap> hotKeyMapRecord;
    std::vector<bool> hotKeyDown = std::vector<bool>(HOT_KEY_TOTAL);

    // Key binding.
    std::shared_ptr<MenuList> changeKeysList;
    std::shared_ptr<MenuOption> changeKeysOption;
    // "set hot key" and its slot list, whose labels follow the bound keys.
    std::shared_ptr<MenuOption> hotKeyOption;
    std::shared_ptr<MenuList> hotKeyList;

    // Display parts other code draws into or hides.
    std::shared_ptr<TextBox> help;
    std::shared_ptr<TextBox> infoTextBox;
    std::shared_ptr<TextBox> selectText;

    // The frame step's state.
    bool keyLock = false;
    std::deque<int> dirStack;
    int dir = 0;
    int moveCount = 0;
    int moveReset = 4;
    int keysDown = 0;
    int keysLocked = 0;
    int keysHeldCount = KEYS_HELD_DELAY;
    int movementGuideCount = MOVEMENT_GUIDE_DELAY;
    bool animatingSelection = false;
    int pulseFrame = 0;
    bool inputKeyPressed = false;

    Menu(double width, double height);
    ~Menu() override;

    // The menu speed from a stored value, brought into range (the profile lets 0 to 60 in).
    static int clampMoveDelay(int value);
    // The speed as the moves use it: whatever was stored, never 0 in a division.
    static int speed() { return clampMoveDelay(moveDelay); }

    // Model.
    void select(int n);
    void update();
    void stepRight();
    void stepLeft();
    void setTrunk(const std::shared_ptr<MenuList>& list);
    bool listInBranch(const std::shared_ptr<MenuList>& list) const;
    bool isRecording() const { return hotKeyMapRecord != nullptr; }
    bool enterable(const MenuOption& option) const;
    // The option selected in the current list, or null on an empty list.
    std::shared_ptr<MenuOption> selectedOption() const;
    // The option that led into the current list, or null at the trunk.
    std::shared_ptr<MenuOption> leadingOption() const;
    virtual void activate();
    virtual void deactivate();

    // The hooks a concrete menu fills: run a leaf, and react to the selection moving.
    virtual void executeSelection() {}
    virtual void changeSelection() {}

    // Frame step, drawing and key binding.
    void main();
    void renderMenu();
    void setLineCols(const MenuList& list, TextBox& box);
    void drawSelectionWindow();
    void initChangeKeysMenuOption();
    // Every key slot's and hot-key slot's label names the key bound to it now.
    void relabelKeys();
    // The hot-key slot list; each slot leads into the given trunk to record a path.
    void initHotKeyMenuOption(const std::shared_ptr<MenuList>& trunk);

    // Layout: the holder's and the selection window's places.
    int holderX() const;
    int holderY() const;
    int selectionWindowX() const;
    int selectionWindowY() const;

    // Display parts, exposed for the tests that look at them.
    std::shared_ptr<ClipSprite> holder;
    std::shared_ptr<TextBox> previousTextBox;
    std::shared_ptr<TextBox> currentTextBox;
    std::shared_ptr<TextBox> nextTextBox;
    std::shared_ptr<CaptureBitmap> capture;
    std::shared_ptr<Bitmap> selectionCopy;
    std::shared_ptr<Bitmap> selectionWindow;
    std::shared_ptr<Bitmap> nextTaper;
    std::shared_ptr<Bitmap> previousTaper;
    std::array<std::shared_ptr<DisplayObject>, 4> movementGuides;

  private:
    // Per-frame steps of the running move.
    double vx = 0, vy = 0;
    double previousAlphaStep = 0, currentAlphaStep = 0, nextAlphaStep = 0, infoAlphaStep = 0,
           captureAlphaStep = 0, infoWidthStep = 0;
    double leafVx = 0, leafAlphaStep = 0;
    double infoWidth = INFO_TEXT_BOX_WIDTH;
    int previousKeys = 0;

    void buildDisplay();
    void buildMovementGuides();
    void placeMovementGuides();
    void fillColumn(TextBox& box, const MenuList& list);
    void showPage(MenuList& page);
    void hideNext();

    // Model steps.
    void executeLeaf();
    void landAfter(int selectionStep);
    void returnToTrunkAfterRecording();
    bool branchHasEmptyList() const;
    bool emptiedList() const;

    // Frame steps.
    void slideHelpAndFadeIn();
    void typeIntoInputList();
    void bindKey();
    void pollHotKeys();
    void startRecording(int slot);
    void bindRecording();
    void readDirections();
    bool readDirection(int bit, int arrowKey, int slot, int swipe);
    void queueDirections();
    void idleWork();
    void stepMarquees();
    void showMovementGuides();
    void hideIdleParts();
    void playMoves();
    bool startMove(int set);

    // Moves.
    void startVertical(int n);
    void startRightIntoList();
    void startLeaf();
    void startLeft();
    void runMove();
    void runLeafSlide();
    void endMove();
    void restColumns();
    void resizeInfoBox(int width);
    void snapshot(const DisplayObject& target, double x, double y, int width, int height);
    bool pageCurrent() const;
    bool pageNext() const;
};
