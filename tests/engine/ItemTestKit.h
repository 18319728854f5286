#pragma once
// What the item tests share: a root object whose rogue and minion exist (not yet on a level),
// a fresh run's rune names, and short ways to make items.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Library.h"
#include "core/CoreFixture.h"
#include "engine/Effect.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "ui/Console.h"
#include "ui/Transition.h"

class ItemFixture : public CoreFixture {
  protected:
    std::shared_ptr<std::vector<std::string>> savedRuneNames = Item::runeNames;
    std::vector<std::string> traces;

    void SetUp() override {
        CoreFixture::SetUp();
        Game::trace = [this](const std::string& s) { traces.push_back(s); };
        Item::runeNames =
            std::make_shared<std::vector<std::string>>(Item::RUNE_TOTAL, Item::UNIDENTIFIED);
        (*Item::runeNames)[Item::IDENTIFY] = "identify";
        if (!game->console) game->console = std::make_shared<Console>();
        game->player = std::make_shared<Player>();
        game->player->setStats();
        game->minion = std::make_shared<Minion>();
        game->minion->setStats();
    }
    void TearDown() override {
        Item::runeNames = savedRuneNames;
        Game::trace = nullptr;
        CoreFixture::TearDown();
    }

    // The console's log as printed, in lower case.
    std::string lines() const {
        std::string s = game->console->log;
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    std::shared_ptr<Item> item(int id, int type, int level = 1) {
        return std::make_shared<Item>(game->library->getItemGfx(id, type), id, type, level);
    }
    std::shared_ptr<Face> face(int race) {
        return std::make_shared<Face>(game->library->getItemGfx(Item::FACE, Item::ARMOUR), race);
    }
    static void enchant(const std::shared_ptr<Item>& it, int rune, int level) {
        std::make_shared<Effect>(rune, level)->enchant(it);
    }
};

// The same, in play on a generated level, past the opening fade, so every frame steps the
// world.
class InPlayItemFixture : public ItemFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 12345.0;
        store();
    }
    void SetUp() override {
        ItemFixture::SetUp();
        ASSERT_TRUE(game->map && game->world && game->mapTileManager);
        game->onFocus();
        game->state = Game::GAME;
        for (int i = 0; i < 200 && game->transition->active; ++i)
            frames(1);
        ASSERT_FALSE(game->transition->active);
        game->console->log.clear();
    }
};
