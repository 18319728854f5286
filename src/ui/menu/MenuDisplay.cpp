// The menu's look: its display parts and their layout, filling the three columns for the
// model's state, and the tints of entries that cannot be entered or are new.
#include "ui/menu/Menu.h"

#include <cmath>
#include <numbers>

#include "Game.h"
#include "Library.h"
#include "gfx/CaptureBitmap.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/ClipSprite.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/MenuInfo.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

// Shared by all menus and filled when the first one is constructed; pulseFrame is the index into
// it.
std::vector<ColorTransform> Menu::NOT_VISITED_COLS;

namespace {

// Without wrapping each option keeps to one line, which the row arithmetic in fillColumn counts
// on; the marquee is there for names too long for the width.
std::shared_ptr<TextBox> listBox(int width, int height) {
    auto box = std::make_shared<TextBox>(width, height, Menu::BACKGROUND_COL, Menu::BORDER_COL);
    box->wordWrap = false;
    box->marquee = true;
    return box;
}

// Half a sine wave of brightness offsets: entry 0 adds 0, entry 15 adds the full 100, entry 29
// about 10, so the step back to entry 0 shows no jump. Later menus find the table filled and leave
// it alone.
void buildPulseTable() {
    if (!Menu::NOT_VISITED_COLS.empty()) return;
    for (int i = 0; i < Menu::PULSE_FRAMES; ++i) {
        const double o = 100 * std::sin(std::numbers::pi * i / Menu::PULSE_FRAMES);
        Menu::NOT_VISITED_COLS.emplace_back(1, 1, 1, 1, o, o, o, o);
    }
}

} // namespace

Menu::Menu(double width, double height) : menuWidth(width), menuHeight(height) {
    buildPulseTable();
    moveReset = speed();
    buildDisplay();
    visible = false;
}

// The hot-key slots lead back into the trunk: that loop is cut so the tree can go.
Menu::~Menu() {
    if (hotKeyList)
        for (const auto& slot : hotKeyList->options)
            slot->target.reset();
}

// The cast drops the half pixel of an odd width: a menu 401 wide gives 150, the same column as
// selectionWindowX().
int Menu::holderX() const {
    return int((menuWidth - LIST_WIDTH) / 2);
}
int Menu::holderY() const {
    return int(33 + (menuHeight - 33) / 2 - 5.5);
}
int Menu::selectionWindowX() const {
    return int(menuWidth / 2 - LIST_WIDTH / 2);
}
// One pixel above holderY() before rounding: for a height of 240 the holder sits at 131 and the
// window at 130. A change to one formula has to be made in the other too, or the selected line
// drifts out of its frame.
int Menu::selectionWindowY() const {
    return int(1 + 33 + (menuHeight - 33) / 2 - 5.5 - 2);
}

// Bottom to top: holder of the columns (cut to the menu), selection copy, window, tapers, caption,
// guide arrows, help.
void Menu::buildDisplay() {
    holder = std::make_shared<ClipSprite>();
    holder->x = holderX();
    holder->y = holderY();
    // Everything is cut to the menu's rectangle.
    holder->clip = Rectangle(-holder->x, -holder->y, menuWidth, menuHeight);
    addChild(holder);
    // A height of 2 is what fillColumn works out for a list without options; the boxes grow when
    // they are first filled.
    previousTextBox = listBox(LIST_WIDTH, 2);
    currentTextBox = listBox(LIST_WIDTH, 2);
    nextTextBox = listBox(LIST_WIDTH, 2);
    infoTextBox = listBox(INFO_TEXT_BOX_WIDTH, INFO_TEXT_BOX_HEIGHT);
    capture = std::make_shared<CaptureBitmap>();
    // The casts give the braced list a single element type, without which it would not compile.
    // The order is the drawing order, with the capture above the columns.
    for (auto part : {std::static_pointer_cast<DisplayObject>(previousTextBox),
                      std::static_pointer_cast<DisplayObject>(currentTextBox),
                      std::static_pointer_cast<DisplayObject>(nextTextBox),
                      std::static_pointer_cast<DisplayObject>(infoTextBox),
                      std::static_pointer_cast<DisplayObject>(capture)})
        holder->addChild(part);
    selectionCopy = std::make_shared<Bitmap>(std::make_shared<BitmapData>(LIST_WIDTH, 11, true, 0));
    selectionCopy->x = selectionWindowX();
    selectionCopy->y = selectionWindowY();
    selectionCopy->visible = false;
    addChild(selectionCopy);
    drawSelectionWindow();
    selectText = std::make_shared<TextBox>(LIST_WIDTH, 12, 0, 0);
    selectText->wordWrap = false;
    selectText->setText("select");
    // The caption takes the place of the next column, which stays empty for a leaf. It starts
    // transparent and idleWork fades it in.
    selectText->x = holderX() + LIST_WIDTH;
    selectText->y = holderY() - 3;
    selectText->alpha = 0;
    addChild(selectText);
    buildMovementGuides();
    const int helpWidth = Game::MOBILE ? int(menuWidth) - 32 : int(menuWidth);
    help = std::make_shared<TextBox>(helpWidth, HELP_HEIGHT, BACKGROUND_COL, BORDER_COL);
    addChild(help);
    restColumns();
}

// Draws a one pixel frame with a transparent inside, so the selected line shows through, and two
// tapers that carry its top and bottom edges outwards to the left and right.
void Menu::drawSelectionWindow() {
    auto window = std::make_shared<BitmapData>(LIST_WIDTH, 11, true, 0);
    for (int x = 0; x < LIST_WIDTH; ++x) {
        window->setPixel32(x, 0, SELECTION_WINDOW_COL);
        window->setPixel32(x, 10, SELECTION_WINDOW_COL);
    }
    for (int y = 0; y < 11; ++y) {
        window->setPixel32(0, y, SELECTION_WINDOW_COL);
        window->setPixel32(LIST_WIDTH - 1, y, SELECTION_WINDOW_COL);
    }
    auto next = std::make_shared<BitmapData>(SELECTION_WINDOW_TAPER_WIDTH, 11, true, 0);
    auto previous = std::make_shared<BitmapData>(SELECTION_WINDOW_TAPER_WIDTH, 11, true, 0);
    for (int i = 0; i < SELECTION_WINDOW_TAPER_WIDTH; ++i) {
        // Alpha falls by 5 a pixel, from 255 beside the window to 10 at i = 49, so the floor of 10
        // matters only if the taper is made wider.
        const uint32_t a = uint32_t(std::max(10, 255 - 5 * i));
        const uint32_t col = (a << 24) | (SELECTION_WINDOW_COL & 0xFFFFFF);
        for (int y : {0, 10}) {
            next->setPixel32(i, y, col);
            // Mirrored, so that the opaque end of the left taper touches the window as well.
            previous->setPixel32(SELECTION_WINDOW_TAPER_WIDTH - 1 - i, y, col);
        }
    }
    selectionWindow = std::make_shared<Bitmap>(window);
    nextTaper = std::make_shared<Bitmap>(next);
    previousTaper = std::make_shared<Bitmap>(previous);
    selectionWindow->x = selectionWindowX();
    nextTaper->x = selectionWindowX() + LIST_WIDTH;
    previousTaper->x = selectionWindowX() - SELECTION_WINDOW_TAPER_WIDTH;
    for (auto part : {selectionWindow, nextTaper, previousTaper}) {
        part->y = selectionWindowY();
        addChild(part);
    }
}

// The arrow clip points up from its base centre; the others are turned copies.
void Menu::buildMovementGuides() {
    for (auto& guide : movementGuides) {
        // Without a game or its library an empty sprite stands in, so the guides are never null
        // and the frame step can use them unchecked.
        if (game && game->library)
            guide = game->library->newClip("MenuArrowMC");
        else
            guide = std::make_shared<Sprite>();
        guide->visible = false;
        addChild(guide);
    }
    placeMovementGuides();
}

void Menu::placeMovementGuides() {
    const double wx = selectionWindowX(), wy = selectionWindowY();
    const double w = LIST_WIDTH, h = LINE_SPACING;
    // Listed in the order of UP_MOVE, RIGHT_MOVE, DOWN_MOVE and LEFT_MOVE, the indices
    // showMovementGuides uses. Each arrow's base sits at the middle of one window edge and the
    // rotation turns it outwards.
    struct Place {
        double x, y, rotation;
    } places[4] = {{wx + w / 2, wy, 0},
                   {wx + w, wy + h / 2, 90},
                   {wx + w / 2 + 1, wy + h, 180},
                   {wx, wy + h / 2 + 1, -90}};
    for (int i = 0; i < 4; ++i) {
        movementGuides[size_t(i)]->x = places[i].x;
        movementGuides[size_t(i)]->y = places[i].y;
        movementGuides[size_t(i)]->rotation = places[i].rotation;
    }
}

// Sizes, fills and shifts one column so that its selected line lands in the fixed window. With 4
// options and selection 2 the box is 46 high and sits at y = -24, two lines of 11 plus the 2 pixel
// margin above the holder's origin.
void Menu::fillColumn(TextBox& box, const MenuList& list) {
    const int height = LINE_SPACING * int(list.options.size()) + 2;
    if (box.height != height) box.setSize(LIST_WIDTH, height);
    const auto hotKeyLabels = HotKeyMap::getOptionsHotKeyed(list, hotKeyMaps);
    box.setText(list.optionsToString("\n", &hotKeyLabels));
    box.y = -(list.selection * LINE_SPACING) - 2;
    setLineCols(list, box);
}

void Menu::showPage(MenuList& page) {
    // The callback is tested first because calling an empty std::function throws. The box is shown
    // even for a page without one.
    if (auto info = dynamic_cast<MenuInfo*>(&page); info && info->renderCallback)
        info->renderCallback();
    infoTextBox->visible = true;
}

void Menu::hideNext() {
    nextTextBox->visible = false;
    nextTaper->visible = false;
}

// Rebuilds the columns from the model without moving the selection. The previous and current
// columns come from their lists, while the right side follows the selected option: a page goes to
// the info box, a list to the next column, and a leaf or an inactive option leaves both hidden.
void Menu::renderMenu() {
    if (!currentMenuList) return;
    currentTextBox->visible = true;
    selectionWindow->visible = true;
    if (previousMenuList) fillColumn(*previousTextBox, *previousMenuList);
    previousTextBox->visible = previousTaper->visible = previousMenuList != nullptr;
    // The name has to change before fillColumn, which copies the option names into the text.
    if (currentMenuList == keyChanger && !keyChanger->options.empty())
        keyChanger->options[0]->name = "press a key";
    fillColumn(*currentTextBox, *currentMenuList);
    auto option = selectedOption();
    // An empty current list is either a page, which replaces the middle column and its window, or
    // a plain list with nothing in it, which keeps both on show.
    if (currentMenuList->options.empty()) {
        hideNext();
        if (pageCurrent()) {
            showPage(*currentMenuList);
            currentTextBox->visible = false;
            selectionWindow->visible = false;
        } else {
            infoTextBox->visible = false;
        }
    } else if (option->active && option->target) {
        MenuList& next = *option->target;
        if (dynamic_cast<MenuInfo*>(&next)) {
            showPage(next);
            hideNext();
        } else {
            // Seen from the list before it, the key changer previews the key now bound to the
            // selected slot. The selection doubles as the index into Key::custom, hence the bounds
            // test.
            if (option->target == keyChanger && !keyChanger->options.empty() &&
                selection < int(Key::custom.size()))
                keyChanger->options[0]->name = Key::keyString(Key::custom[size_t(selection)]);
            fillColumn(*nextTextBox, next);
            nextTextBox->visible = nextTaper->visible = true;
            infoTextBox->visible = false;
        }
    } else {
        infoTextBox->visible = false;
        hideNext();
    }
}

// A null list counts as no page, since dynamic_cast of a null pointer gives null; the same holds
// for pageNext().
bool Menu::pageCurrent() const {
    return dynamic_cast<MenuInfo*>(currentMenuList.get()) != nullptr;
}

bool Menu::pageNext() const {
    return dynamic_cast<MenuInfo*>(nextMenuList.get()) != nullptr;
}

// Tints line by line, with list index and text line matching one to one. An option that is both
// closed and unvisited gets the pulse tint last. stepMarquees calls this on idle frames, which is
// what makes the pulse move.
void Menu::setLineCols(const MenuList& list, TextBox& box) {
    for (size_t i = 0; i < list.options.size(); ++i) {
        const MenuOption& option = *list.options[i];
        if (!enterable(option)) box.setLineCol(int(i), DISABLED_COL);
        if (!option.visited) box.setLineCol(int(i), NOT_VISITED_COLS[size_t(pulseFrame)]);
    }
}
