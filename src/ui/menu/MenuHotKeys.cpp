// Hot keys on the menu: the slot list, recording a path and polling the keys.
#include "ui/Key.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

// Builds the ten slots, each leading into the same trunk, so the path to record is walked in the
// real menu. Slot 0 takes its label from Key::custom[5] and slot 9 from Key::custom[14]; a missing
// entry is labelled as key code 0.
void Menu::initHotKeyMenuOption(const std::shared_ptr<MenuList>& trunk) {
    hotKeyList = std::make_shared<MenuList>();
    for (int slot = 0; slot < HOT_KEY_TOTAL; ++slot) {
        const size_t keySlot = size_t(HOT_KEY_OFFSET + slot);
        auto option = std::make_shared<MenuOption>(
            "hot key:" + Key::keyString(keySlot < Key::custom.size() ? Key::custom[keySlot] : 0),
            trunk);
        option->hotKeyOption = true;
        option->help = "pressing right on the menu will begin recording. execute a menu option "
                       "to bind it to this key. this will not actually execute the option";
        hotKeyList->options.push_back(option);
    }
    hotKeyOption = std::make_shared<MenuOption>("set hot key", hotKeyList);
    hotKeyOption->recordable = false;
}

void Menu::startRecording(int slot) {
    hotKeyMapRecord = std::make_shared<HotKeyMap>(slot, this);
}

void Menu::bindRecording() {
    const int slot = hotKeyMapRecord->key;
    // Replaces whatever the slot held before. A slot out of range stores nothing, but the
    // recording ends either way.
    if (slot >= 0 && slot < int(hotKeyMaps.size())) hotKeyMaps[size_t(slot)] = hotKeyMapRecord;
    hotKeyMapRecord = nullptr;
}

// One replay per press, at most one hot key a frame, the lowest slot first.
void Menu::pollHotKeys() {
    for (int slot = 0; slot < int(hotKeyMaps.size()); ++slot) {
        // The shared pointer is copied so that the map outlives its own replay, even if the slot
        // is reassigned meanwhile.
        const auto map = hotKeyMaps[size_t(slot)];
        if (!map) continue;
        if (!Key::customDown(HOT_KEY_OFFSET + slot)) {
            hotKeyDown[size_t(slot)] = false;
            continue;
        }
        if (hotKeyDown[size_t(slot)]) continue;
        map->execute();
        // Makes readDirections ignore the keys until all are released, so the hot key cannot also
        // steer.
        keyLock = true;
        hotKeyDown[size_t(slot)] = true;
        return;
    }
}
