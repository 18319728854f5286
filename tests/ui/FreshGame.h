#pragma once
// What every root made for a test starts from: default stored data that the last test's
// root no longer draws into, a clean keyboard, no trace and no dialog. What play would take
// from the clock (the fresh profile's draws, the run seed, the play generator) is fixed, so a
// test plays the same level the same way every time.
#include "Game.h"
#include "UserData.h"
#include "ui/Dialog.h"
#include "ui/Key.h"

inline constexpr uint32_t FIXED_TEST_SEED = 20261227;

inline void startFromDefaults() {
    UserData::disabled = false;
    UserData::game = nullptr;
    Rng beforeTheRoot(FIXED_TEST_SEED);
    UserData::random = &beforeTheRoot;
    UserData::initSettings();
    UserData::initGameState();
    UserData::random = nullptr;
    UserData::gameState["randomSeed"] = double(FIXED_TEST_SEED);
    UserData::push();
    Game::PLAY_SEED = FIXED_TEST_SEED;
    Key::resetForTests();
    Game::trace = nullptr;
    Game::dialog = nullptr;
}
