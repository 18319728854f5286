#pragma once
// Stones on the closed hall: a rogue with her experience written down, stones and a
// minion placed on its tiles, and Death's scene armed with an amulet to carry or drop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UserData.h"
#include "engine/Item.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/Minion.h"
#include "engine/Stone.h"
#include "level/Content.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace stones {

using namespace features;

// On the brains' closed hall, 18 tiles wide, floor along row 3.
class Stones : public LevelFeatures {
  protected:
    void SetUp() override {
        LevelFeatures::SetUp();
        level(HALL);
        placeRogue(5, 3);
        rogue->totalHealth = 100;
        rogue->health = 10;
    }
    std::shared_ptr<Stone> stoneAt(int x, int y, int kind, int side = 0) {
        auto s = Stone::create(x * 16.0, y * 16.0, kind, side);
        s->mapX = s->initX = x;
        s->mapY = s->initY = y;
        goLive(s);
        game->world->restoreCollider(s->collider);
        return s;
    }
    std::shared_ptr<Minion> minionAt(int x) {
        auto m = std::make_shared<Minion>();
        m->name = Character::SKELETON;
        m->type = Character::MINION;
        m->setStats();
        m->totalHealth = 100;
        m->health = 10;
        m->collider = bodyFor(*m, Character::MINION, (x + 0.5) * 16, 4 * 16.0);
        game->world->restoreCollider(m->collider);
        game->minion = m;
        return m;
    }
    double stepXp() const { return Stone::SECRET_XP_REWARD * Content::getLevelXp(5); }
};

// Death's scene frame by frame: the milestones it passes, in order, with their frames.
class DeathScene : public Stones {
  protected:
    std::shared_ptr<Stone> death;
    std::shared_ptr<Minion> minion;
    std::vector<std::string> trace;

    void SetUp() override {
        Stones::SetUp();
        ASSERT_TRUE(game->gameMenu && game->gameMenu->inventoryList);
        game->gameMenu->inventoryList->reset();
        UserData::gameState["husband"] = false;
        // Death stands on the floor: its point is its body's bottom centre.
        death = Stone::create(8.5 * 16, 4 * 16.0, Stone::DEATH);
        death->mapX = death->initX = 8;
        death->mapY = death->initY = 3;
        goLive(death);
        game->world->restoreCollider(death->collider);
        minion = minionAt(3);
        game->endGameEvent = true;
        death->setEndGameEvent();
    }
    std::shared_ptr<Item> carryAmulet() {
        auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
        amulet->location = Item::INVENTORY;
        return game->gameMenu->inventoryList->addItem(amulet);
    }
    // Steps the scene; the minion's own quickening is stepped as its frame steps it.
    void play(int n) {
        std::string last;
        for (int i = 0; i < n && death->callMain; ++i) {
            const int minionState = minion->state;
            frame();
            if (minion->active && minionState == Character::QUICKENING) minion->Character::main();
            std::string now =
                "state " + std::to_string(death->state) + " dir " + std::to_string(death->dir) +
                " taken " +
                std::to_string(death->endGameEvent && death->endGameEvent->amuletTaken) +
                " minion " + std::to_string(minion->state) + " race " +
                std::to_string(minion->name);
            if (now != last) trace.push_back(std::to_string(game->frameCount) + ": " + now);
            last = now;
            onFrame();
        }
    }
    // After each frame of play.
    virtual void onFrame() {}
};

} // namespace stones
