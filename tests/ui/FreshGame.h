#pragma once
// What every root made for a test starts from: default stored data that the last test's
// root no longer draws into, a clean keyboard, no trace and no dialog.
#include "Game.h"
#include "UserData.h"
#include "ui/Dialog.h"
#include "ui/Key.h"

inline void startFromDefaults() {
    UserData::disabled = false;
    UserData::game = nullptr;
    UserData::random = nullptr;
    UserData::initSettings();
    UserData::initGameState();
    Key::resetForTests();
    Game::trace = nullptr;
    Game::dialog = nullptr;
}
