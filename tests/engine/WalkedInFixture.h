#pragma once
// In play on the first level of a stored run seed, the rogue through the entrance and
// standing on her tile.
#include <gtest/gtest.h>

#include "UserData.h"
#include "core/CoreFixture.h"
#include "engine/Player.h"

class WalkedInFixture : public CoreFixture {
  protected:
    double runSeed = 4242;

    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = runSeed;
        store();
    }
    void SetUp() override {
        CoreFixture::SetUp();
        ASSERT_TRUE(game->player && game->map);
        game->state = Game::GAME;
        for (int i = 0; i < 200 && game->player->state != Character::WALKING; ++i)
            game->main();
        ASSERT_EQ(game->player->state, Character::WALKING);
    }
};
