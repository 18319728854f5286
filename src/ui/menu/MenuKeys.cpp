// Typing into a text-entry list and binding keys to the slots of the key table.
#include "ui/menu/Menu.h"

#include "Game.h"
#include "ui/Console.h"
#include "ui/Key.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

std::shared_ptr<MenuList> Menu::keyChanger;

namespace {

const char* const SLOT_NAMES[Menu::HOT_KEY_OFFSET] = {"up:", "down:", "left:", "right:", "menu:"};

std::string slotLabel(int slot) {
    return slot < Menu::HOT_KEY_OFFSET ? SLOT_NAMES[slot] : "hot key:";
}

int boundKey(int slot) {
    return slot < int(Key::custom.size()) ? Key::custom[size_t(slot)] : 0;
}

// The label up to and including its first ':' followed by the key's label.
void relabel(MenuOption& option, int keyCode) {
    const auto colon = option.name.find(':');
    const std::string head =
        colon == std::string::npos ? option.name : option.name.substr(0, colon + 1);
    option.name = head + Key::keyString(keyCode);
}

bool arrowHeld() {
    return Key::isDown(Key::UP) || Key::isDown(Key::DOWN) || Key::isDown(Key::LEFT) ||
           Key::isDown(Key::RIGHT);
}

} // namespace

void Menu::initChangeKeysMenuOption() {
    if (!keyChanger)
        keyChanger = std::make_shared<MenuList>(
            std::vector<std::shared_ptr<MenuOption>>{std::make_shared<MenuOption>("no key data")});
    changeKeysList = std::make_shared<MenuList>();
    for (int slot = 0; slot < Key::SLOT_TOTAL; ++slot)
        changeKeysList->options.push_back(std::make_shared<MenuOption>(
            slotLabel(slot) + Key::keyString(boundKey(slot)), keyChanger));
    changeKeysOption = std::make_shared<MenuOption>("change keys", changeKeysList);
    changeKeysOption->recordable = false;
}

void Menu::relabelKeys() {
    if (changeKeysList)
        for (size_t slot = 0; slot < changeKeysList->options.size(); ++slot)
            relabel(*changeKeysList->options[slot], boundKey(int(slot)));
    if (hotKeyList)
        for (size_t slot = 0; slot < hotKeyList->options.size(); ++slot)
            relabel(*hotKeyList->options[slot], boundKey(HOT_KEY_OFFSET + int(slot)));
}

// One key per press: a key pressed while another is still held is not taken.
void Menu::typeIntoInputList() {
    // Released anywhere: the next key may be typed, also in an entry begun later.
    if (Key::keysPressed <= 0) inputKeyPressed = false;
    auto input = std::dynamic_pointer_cast<MenuInputList>(currentMenuList);
    if (!input) return;
    if (Key::keysPressed > 0) {
        if (!inputKeyPressed) {
            const int code = Key::keyLog.back();
            if (code == Key::ENTER && input->newLineFinish)
                input->finish();
            else if (code == Key::DELETE || code == Key::BACKSPACE)
                input->removeChar();
            else
                input->addChar(Key::keyString(code));
            inputKeyPressed = true;
            renderMenu();
        }
    }
    keyLock = true;
    if (input->done) stepLeft();
}

void Menu::bindKey() {
    if (currentMenuList != keyChanger || keyLock || Key::keysPressed <= 0) return;
    if (arrowHeld()) {
        if (game && game->console) game->console->print("that would potentially break the menu");
        return;
    }
    const int code = Key::keyLog.back();
    // The change-keys list that led here, which several menus may share.
    MenuList* slots = previousMenuList.get();
    const int slot = slots ? slots->selection : -1;
    if (slot < 0 || slot >= int(Key::custom.size()) || slot >= int(slots->options.size())) return;
    Key::custom[size_t(slot)] = code;
    relabel(*slots->options[size_t(slot)], code);
    const int hotKeySlot = slot - HOT_KEY_OFFSET;
    if (hotKeySlot >= 0 && hotKeyList && hotKeySlot < int(hotKeyList->options.size()))
        relabel(*hotKeyList->options[size_t(hotKeySlot)], code);
    keyLock = true;
    stepLeft();
}
