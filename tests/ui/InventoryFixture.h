/*
 * Puts a new player, a new minion and an emptied inventory on top of the base fixture's game, then
 * gives tests helpers that build an item, file it and look up the entry or enchant target it got.
 * The base SetUp has to run first, because menu and inv are raw pointers borrowed from the game
 * object. Rune names are static state, so they are swapped in SetUp and put back in TearDown.
 * Tests call expectInvariants after a change to compare the lists, the two lookup maps and the
 * options' active flags.
 */
#pragma once
// What the inventory tests share: the app's root with its game menu, a rogue and a minion
// (not on a level), a fresh run's rune names, and short ways to make and file items.
#include <memory>
#include <string>
#include <vector>

#include "Library.h"
#include "UiGameFixture.h"
#include "engine/Effect.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "ui/Console.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuOptionStack.h"

class InventoryFixture : public UiGameFixture {
  protected:
    GameMenu* menu = nullptr;
    InventoryMenuList* inv = nullptr;
    // Initialised when the fixture object is built, before SetUp swaps the static pointer, so it
    // still holds the names that TearDown has to put back.
    std::shared_ptr<std::vector<std::string>> savedRuneNames = Item::runeNames;

    void SetUp() override {
        UiGameFixture::SetUp();
        menu = game->gameMenu.get();
        inv = menu->inventoryList.get();
        inv->reset();
        game->player = std::make_shared<Player>();
        game->player->setStats();
        game->minion = std::make_shared<Minion>();
        game->minion->setStats();
        if (!game->map) game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
        if (!game->console) game->console = std::make_shared<Console>();
        // A new vector is installed instead of the old one being overwritten, so a test that
        // writes into it cannot touch the saved names.
        Item::runeNames =
            std::make_shared<std::vector<std::string>>(Item::RUNE_TOTAL, Item::UNIDENTIFIED);
    }
    void TearDown() override {
        Item::runeNames = savedRuneNames;
        UiGameFixture::TearDown();
    }

    std::shared_ptr<Item> item(int id, int type, int level = 1) {
        return std::make_shared<Item>(game->library->getItemGfx(id, type), id, type, level);
    }
    // Filed as a pick-up is; the item kept.
    std::shared_ptr<Item> carry(int id, int type, int level = 1) {
        auto it = item(id, type, level);
        it->location = Item::INVENTORY;
        // The result can differ from the item just made: a second rune of the same kind and level
        // joins the stack, and the stack's first rune comes back.
        return inv->addItem(it);
    }
    static std::vector<std::string> labels(const MenuList& list) {
        std::vector<std::string> out;
        for (const auto& option : list.options)
            out.push_back(option->name);
        return out;
    }
    // Keys are object addresses, so a different item with the same id and type is not found; null
    // means this very object has no entry.
    std::shared_ptr<MenuOptionStack> entryOf(const std::shared_ptr<Item>& it) const {
        const auto found = inv->itemToOption.find(it.get());
        return found == inv->itemToOption.end() ? nullptr : found->second;
    }
    std::shared_ptr<MenuOptionStack> targetOf(const std::shared_ptr<Item>& it) const {
        const auto found = inv->enchantableToOption.find(it.get());
        return found == inv->enchantableToOption.end() ? nullptr : found->second;
    }

    // The Part's invariants, checked whole: one entry per carried weapon or armour and one
    // enchant target each, the maps holding exactly the entries' items, options active
    // exactly while their lists have entries.
    void expectInvariants(const std::string& when) const {
        // The loops below prove that listed items are in the map; comparing this count with the
        // map's size proves that the map has no leftover keys.
        size_t entries = 0;
        for (const auto& list :
             {inv->weaponsList, inv->armourList, inv->runesList, inv->heartsList})
            for (const auto& option : list->options) {
                const auto held = GameMenu::itemOf(*option);
                ASSERT_TRUE(held) << when;
                // A fatal check, because at() on the next line throws for a missing key.
                ASSERT_EQ(inv->itemToOption.count(held.get()), 1u) << when;
                EXPECT_EQ(inv->itemToOption.at(held.get()), option) << when;
                ++entries;
            }
        EXPECT_EQ(inv->itemToOption.size(), entries) << when;
        size_t targets = 0;
        for (const auto& list : {inv->enchantableWeaponsList, inv->enchantableArmourList})
            for (const auto& option : list->options) {
                const auto held = GameMenu::itemOf(*option);
                ASSERT_TRUE(held) << when;
                EXPECT_EQ(inv->enchantableToOption.at(held.get()), option) << when;
                EXPECT_EQ(inv->itemToOption.count(held.get()), 1u) << when;
                ++targets;
            }
        EXPECT_EQ(inv->enchantableToOption.size(), targets) << when;
        EXPECT_EQ(targets, inv->weaponsList->options.size() + inv->armourList->options.size())
            << when;
        EXPECT_EQ(inv->weaponsOption->active, !inv->weaponsList->options.empty()) << when;
        EXPECT_EQ(inv->armourOption->active, !inv->armourList->options.empty()) << when;
        EXPECT_EQ(inv->runesOption->active, !inv->runesList->options.empty()) << when;
        EXPECT_EQ(inv->heartsOption->active, !inv->heartsList->options.empty()) << when;
        EXPECT_EQ(inv->enchantableWeaponsOption->active,
                  !inv->enchantableWeaponsList->options.empty())
            << when;
        EXPECT_EQ(inv->enchantableArmourOption->active,
                  !inv->enchantableArmourList->options.empty())
            << when;
        EXPECT_EQ(inv->enchantOption->active, targets > 0) << when;
    }
};
