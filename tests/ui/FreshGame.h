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
    // With no root yet, a fresh profile and run would draw from the clock.
    Rng beforeTheRoot(20261227);
    UserData::random = &beforeTheRoot;
    UserData::initSettings();
    UserData::initGameState();
    UserData::random = nullptr;
    UserData::gameState["randomSeed"] = 20261227.0;
    UserData::push();
    Key::resetForTests();
    Game::trace = nullptr;
    Game::dialog = nullptr;
}
