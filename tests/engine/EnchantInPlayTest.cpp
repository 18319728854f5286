// The runes that send a carried item away, cast in play on a generated level: portal plans a
// pocket dungeon holding the item and opens the way to it; teleport drops it far off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "ItemTestKit.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/Amf3Value.h"
#include "sound/SoundQueue.h"
#include "ui/menu/GameMenu.h"

namespace {

// Casts the two sending enchantments on a carried item in a running game and checks what becomes
// of it. Each test collects an item into the player's inventory list, has an Effect enchant it,
// then reads the outcome from shared game state. For portal that is the newest entry in
// game->portals and the dungeon stored in gameState, which holds() searches; for teleport it is
// the item's own position and the sound queue.
class EnchantInPlay : public InPlayItemFixture {
  protected:
    InventoryMenuList& inventory() { return *game->gameMenu->inventoryList; }
    std::shared_ptr<Item> carried(int id, int type, int level) {
        auto it = item(id, type, level);
        it->collect(*game->player, false);
        return it;
    }
};

// Whether an item element with this unique name stands anywhere in the stored value.
bool holds(const Amf3Value& v, const std::string& unique) {
    if (v.isXml()) {
        // A std::function gives the lambda a name it can call itself by. A node is tested before
        // its children, and the first match ends the walk.
        std::function<bool(const pugi::xml_node&)> walk = [&](const pugi::xml_node& n) {
            if (std::string(n.name()) == "item" && unique == n.attribute("uniqueNameStr").value())
                return true;
            for (const auto& child : n.children())
                if (walk(child)) return true;
            return false;
        };
        return walk(v.xml());
    }
    // Arrays and objects are searched to any depth by calling holds again on their contents; a
    // value of any other kind ends in false.
    if (v.isArray()) {
        for (size_t i = 0; i < v.size(); ++i)
            if (holds(v[i], unique)) return true;
    }
    if (v.isObject())
        for (const auto& [key, member] : v.objectPtr()->members())
            if (holds(member, unique)) return true;
    return false;
}

TEST_F(EnchantInPlay, PortalSendsTheItemIntoAPocketDungeon) {
    ASSERT_EQ(game->map->type, Map::MAIN_DUNGEON);
    auto sword = carried(Item::SWORD, Item::WEAPON, 4);
    sword->uniqueNameStr = "pocket blade";
    // The generated level may already have portals, so the test counts from here, and back() is
    // read only once the list is known to have grown by one.
    const size_t portalsBefore = game->portals.size();
    std::make_shared<Effect>(Effect::PORTAL, 1)->enchant(sword, &inventory(), game->player.get());
    EXPECT_EQ(inventory().countOf(*sword), 0);
    EXPECT_EQ(sword->location, Item::UNASSIGNED);
    ASSERT_EQ(game->portals.size(), portalsBefore + 1);
    const auto& portal = *game->portals.back();
    EXPECT_EQ(portal.type, Portal::PORTAL);
    EXPECT_EQ(portal.targetType, Map::ITEM_DUNGEON);
    EXPECT_EQ(portal.targetLevel, game->map->level);
    const Amf3Value& pocket = game->content->gameState["itemDungeonContent"];
    ASSERT_TRUE(pocket.isObject());
    EXPECT_TRUE(holds(pocket, "pocket blade")) << "the pocket dungeon holds the item";
    // named as it shows now, with the marks of its new enchantments
    EXPECT_NE(lines().find("pocket blade is sent into another dimension"), std::string::npos)
        << lines();
}

TEST_F(EnchantInPlay, TeleportEnchantsTheItemAndDropsItFarAway) {
    auto mace = carried(Item::MACE, Item::WEAPON, 2);
    // Emptied after collecting, so the count below covers only what the enchantment queues.
    game->soundQueue->clear();
    std::make_shared<Effect>(Effect::TELEPORT, 1)->enchant(mace, &inventory(), game->player.get());
    ASSERT_EQ(mace->effects.size(), 1u);
    EXPECT_EQ(mace->effects[0]->name, Effect::TELEPORT);
    EXPECT_EQ(inventory().countOf(*mace), 0);
    EXPECT_EQ(mace->location, Item::DROPPED);
    EXPECT_TRUE(mace->active);
    const auto& rogue = *game->player;
    // Far on one axis is enough: the mace may land in the player's own row if its column is at
    // least MIN_TELEPORT_DIST away.
    EXPECT_TRUE(std::abs(mace->mapX - rogue.mapX) >= Effect::MIN_TELEPORT_DIST ||
                std::abs(mace->mapY - rogue.mapY) >= Effect::MIN_TELEPORT_DIST);
    int queued = 0;
    for (const auto& name : Effect::TELEPORT_SOUNDS)
        queued += int(game->soundQueue->sounds.count(name));
    EXPECT_EQ(queued, 1) << "one of the teleport sounds";
    EXPECT_NE(lines().find("the + mace teleports away"), std::string::npos) << lines();
}

} // namespace
