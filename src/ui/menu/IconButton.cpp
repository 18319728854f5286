/*
 * Builds a button's menu path and bitmaps from its id, and on a press shows the overlay and
 * replays the path unless Game::dialog is set. setId has to come before initHotKey and dress,
 * since both read the id; an id other than DISARM gives the search button.
 */
#include "ui/menu/IconButton.h"

#include "Game.h"
#include "Library.h"
#include "runtime/Bitmap.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/Menu.h"

Game* IconButton::game = nullptr;
TouchButton::Hook IconButton::addListeners;
TouchButton::Hook IconButton::removeListeners;

void IconButton::initHotKey(const std::shared_ptr<Menu>& menu) {
    if (id == DISARM)
        path = HotKeyMap::fixed(menu.get(), {{0, "actions", "null"}, {2, "disarm trap", "null"}});
    else
        path = HotKeyMap::fixed(menu.get(), {{0, "actions", "null"}, {0, "search", "null"}});
}

void IconButton::pressed_() {
    showOverlay(true);
    if (!Game::dialog && path) path->execute();
}

void IconButton::dress(const Library& library) {
    const bool disarm = id == DISARM;
    TouchButton::dress(library.newBitmap(disarm ? "DisarmIconB" : "SearchIconB"));
    overlay = library.newBitmap(disarm ? "DisarmPressedB" : "SearchPressedB");
    if (!overlay) return;
    addChild(overlay);
    // A new overlay takes over the pressed state kept from before it existed.
    showOverlay(overlayShown);
}

void IconButton::showOverlay(bool shown) {
    overlayShown = shown;
    if (overlay) overlay->visible = shown;
}
