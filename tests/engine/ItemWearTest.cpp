// Wearing items: thorns, goggles and indifference put on and taken off leave the wearer as it
// was; indifference makes brains forget and, taken off beyond a locked gate, sends the rogue
// back to the entrance's region; faces change the wearer's race and back, once.
#include <gtest/gtest.h>

#include <cmath>

#include "ItemTestKit.h"
#include "ai/Brain.h"
#include "engine/MapTileManager.h"
#include "geom/Pixel.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "ui/menu/GameMenu.h"

namespace {

// Everything about a character that wearing may touch, and more.
struct Snapshot {
    // The properties and ignores fields hold the collider's two bit masks, so a single bit left
    // behind or wrongly cleared counts as a change.
    int name, level, infravision, properties, ignores;
    bool indifferent;
    double thorns, leech, attack, defence, damage, endurance, stun, knockback, health, totalHealth,
        speed, speedModifier, protectionModifier;

    // The values are matched to the fields by position, so this list must keep the order of the
    // declarations above; two doubles swapped here would still compile. A character without a
    // collider gets -1 for both masks.
    static Snapshot of(const Character& c) {
        return {c.name,
                c.level,
                c.infravision,
                c.collider ? c.collider->properties : -1,
                c.collider ? c.collider->ignoreProperties : -1,
                c.indifferent,
                c.thorns,
                c.leech,
                c.attack,
                c.defence,
                c.damage,
                c.endurance,
                c.stun,
                c.knockback,
                c.health,
                c.totalHealth,
                c.speed,
                c.speedModifier,
                c.protectionModifier};
    }
    // Whole numbers exactly; a share added and taken back again may differ in its last bit.
    bool operator==(const Snapshot& o) const {
        // Both arrays must list the same fields in the same order, because they are compared index
        // by index. A new double in the struct has to be added to both or it goes unchecked.
        const double a[] = {
            thorns,    leech,  attack,      defence, damage,        endurance,         stun,
            knockback, health, totalHealth, speed,   speedModifier, protectionModifier};
        const double b[] = {o.thorns,
                            o.leech,
                            o.attack,
                            o.defence,
                            o.damage,
                            o.endurance,
                            o.stun,
                            o.knockback,
                            o.health,
                            o.totalHealth,
                            o.speed,
                            o.speedModifier,
                            o.protectionModifier};
        for (size_t i = 0; i < std::size(a); ++i)
            if (std::abs(a[i] - b[i]) > 1e-12) return false;
        return name == o.name && level == o.level && infravision == o.infravision &&
               properties == o.properties && ignores == o.ignores && indifferent == o.indifferent;
    }
};

// These tests run on characters that stand on no level, with the region map cleared. The tests
// beyond a gate use a fixture of their own, which supplies such a map.
class ItemWear : public ItemFixture {
  protected:
    // Read while the fixture is being constructed, before SetUp runs, so it holds the value from
    // before the test touched anything.
    std::shared_ptr<BitmapData> savedMap = Surface::fragmentationMap;
    void SetUp() override {
        ItemFixture::SetUp();
        // Cleared after the base SetUp, so that nothing done there can leave a map in place.
        Surface::fragmentationMap = nullptr;
    }
    void TearDown() override {
        Surface::fragmentationMap = savedMap;
        ItemFixture::TearDown();
    }
    // Wearing changes the collider's masks and the sprite's alpha, so a character needs both
    // before it can put on indifference.
    static void giveBody(Character& c, int32_t properties, int32_t ignores = 0) {
        c.collider = std::make_shared<Collider>(0, 0, 12, 20, 16, properties, ignores);
        c.gfx = std::make_shared<Sprite>();
    }
    // Race and level are set before setStats so that the stats can be worked out from them. The
    // body ignores LEDGE from the start, which would show up if taking an item off wiped the whole
    // mask instead of the bits it had added.
    std::shared_ptr<Character> monster(int race) {
        auto m = std::make_shared<Character>();
        m->name = race;
        m->level = 4;
        m->setStats();
        giveBody(*m, Collider::MONSTER | Collider::CHARACTER | Collider::SOLID, Collider::LEDGE);
        return m;
    }
};

TEST_F(ItemWear, EveryItemOnAndOffLeavesTheWearerAsItWas) {
    giveBody(*game->player, Collider::PLAYER | Collider::CHARACTER | Collider::SOLID);
    // Taking indifference off may clear just the bits that putting it on added. Clearing its full
    // set would strip MONSTER from the minion, and the snapshots would differ.
    giveBody(*game->minion, Collider::MINION | Collider::CHARACTER | Collider::SOLID,
             Collider::MONSTER); // already ignores one of indifference's bits
    auto drow = monster(Character::DROW);
    auto cactuar = monster(Character::CACTUAR);
    // Plain pointers suffice, since the game object and the two local shared pointers own the
    // characters for the whole test.
    std::vector<Character*> wearers = {game->player.get(), game->minion.get(), drow.get(),
                                       cactuar.get()};
    for (Character* c : wearers) {
        for (int type : {Item::WEAPON, Item::ARMOUR}) {
            const int total = type == Item::WEAPON ? Item::WEAPON_TOTAL : Item::ARMOUR_TOTAL;
            for (int id = 0; id < total; ++id) {
                if (type == Item::ARMOUR && id == Item::FACE) continue; // faces below
                auto it = item(id, type, 7);
                // With the rune, each armour passes on some thorns, 0.0125 * 3 = 0.0375 from the
                // rune alone, so the adding and taking back is tried on more than bees and knives.
                if (type == Item::ARMOUR) enchant(it, Effect::THORNS, 3);
                // Taken anew for each item, after enchanting and just before equipping, so a
                // difference is blamed on the item that caused it and not on the ones after it.
                const Snapshot before = Snapshot::of(*c);
                c->equip(it);
                c->unequip(it);
                EXPECT_TRUE(Snapshot::of(*c) == before)
                    << c->nameStr << " with " << it->nameToString();
            }
        }
    }
}

TEST_F(ItemWear, WhatEachWearEffectDoesWhileWorn) {
    auto drow = monster(Character::DROW);
    auto bees = item(Item::BEES, Item::ARMOUR, 4);
    enchant(bees, Effect::THORNS, 4);
    drow->equip(bees);
    // The first 0.05 is the bees' own share, 0.0125 * 4, and the second comes from the level 4
    // rune. The wearer must receive both.
    EXPECT_NEAR(drow->thorns, 0.05 + 0.05, 1e-12);
    drow->unequip(bees);

    // The drow's own value, checked first so that the 2 below is known to be a rise of one, and
    // the return to 1 a full undoing.
    EXPECT_EQ(drow->infravision, 1);
    auto goggles = item(Item::GOGGLES, Item::ARMOUR);
    drow->equip(goggles);
    EXPECT_EQ(drow->infravision, 2) << "a drow with goggles sees in the dark";
    drow->unequip(goggles);
    EXPECT_EQ(drow->infravision, 1);

    auto indifference = item(Item::INDIFFERENCE, Item::ARMOUR);
    drow->equip(indifference);
    EXPECT_TRUE(drow->indifferent);
    EXPECT_DOUBLE_EQ(drow->gfx->alpha, Item::INDIFFERENCE_ALPHA);
    // Only the bits in question are masked out and tested, because the drow's collider has others
    // of its own, LEDGE among the ignored ones.
    EXPECT_TRUE(drow->collider->properties & Collider::CORPSE);
    EXPECT_EQ(drow->collider->ignoreProperties &
                  (Collider::PLAYER | Collider::HEAD | Collider::GATE),
              Collider::PLAYER | Collider::HEAD | Collider::GATE);
    drow->unequip(indifference);

    // This body starts with nothing ignored, so the whole mask can be compared. The rogue ignores
    // MONSTER where the drow ignored PLAYER: the wearer passes through the other side.
    giveBody(*game->player, Collider::PLAYER | Collider::SOLID);
    game->player->equip(indifference);
    EXPECT_EQ(game->player->collider->ignoreProperties,
              Collider::MONSTER | Collider::HEAD | Collider::GATE);
}

// Putting indifference on has to clear only those targets that point at the wearer. It also turns
// the shoot option off, and taking it off turns that on again only if the weapon in hand calls for
// it.
TEST_F(ItemWear, IndifferenceMakesTheOtherSideForgetAndSwitchesTheShootOption) {
    auto& rogue = *game->player;
    giveBody(rogue, Collider::PLAYER | Collider::SOLID);
    auto orc = monster(Character::ORC);
    orc->brain = std::make_shared<Brain>(orc.get(), Brain::MONSTER);
    orc->brain->target = game->player;
    auto other = monster(Character::GOBLIN);
    // This brain hunts the minion and serves as the control: it would lose its target if every
    // monster brain were cleared.
    other->brain = std::make_shared<Brain>(other.get(), Brain::MONSTER);
    other->brain->target = game->minion;
    // The brains to be cleared are found through these static lists, so the characters must be
    // entered here before anything is worn.
    Brain::monsterCharacters = {orc, other};
    auto& shoot = *game->gameMenu->missileOption;

    struct Case {
        int weapon;
        bool shootAfter;
    };
    // The short bow has range 2 and the dagger 5, and both bring the option back. The sword, with
    // range 1, leaves it off.
    for (const Case& c :
         {Case{Item::SHORT_BOW, true}, Case{Item::DAGGER, true}, Case{Item::SWORD, false}}) {
        rogue.equip(item(c.weapon, Item::WEAPON));
        // The option and the orc's target are set again on each pass, because the pass before
        // emptied the target and may have left the option off.
        shoot.active = true;
        orc->brain->target = game->player;
        auto indifference = item(Item::INDIFFERENCE, Item::ARMOUR);
        rogue.equip(indifference);
        EXPECT_FALSE(orc->brain->target.lock()) << "the orc forgets her";
        EXPECT_EQ(other->brain->target.lock(), game->minion) << "the goblin keeps its target";
        EXPECT_FALSE(shoot.active);
        rogue.unequip(indifference);
        EXPECT_EQ(shoot.active, c.shootAfter) << c.weapon;
    }

    // a monster wearing it is forgotten by the rogue's side
    auto minionBrain = std::make_shared<Brain>(game->minion.get(), Brain::PLAYER);
    // The same rule from the other side: the minion's brain is aimed at the orc, and now the orc
    // is the one to put indifference on.
    game->minion->brain = minionBrain;
    minionBrain->target = orc;
    Brain::playerCharacters = {game->player, game->minion};
    orc->equip(item(Item::INDIFFERENCE, Item::ARMOUR));
    EXPECT_FALSE(minionBrain->target.lock());
    // The lists are static and outlive the test, so they are emptied to keep its characters out of
    // the next one.
    Brain::monsterCharacters.clear();
    Brain::playerCharacters.clear();
}

class IndifferenceBeyondAGate : public InPlayItemFixture {
  protected:
    // The collider is made at the origin; placeBeyondTheGate moves the character to its tile
    // afterwards.
    static void giveBodyAt(Character& c) {
        c.collider =
            std::make_shared<Collider>(0, 0, 12, 20, 16, Collider::PLAYER | Collider::SOLID);
        c.gfx = std::make_shared<Sprite>();
    }
    // On the first passing tile of the far two thirds of the level.
    void placeBeyondTheGate(Character& c) {
        const auto& m = game->world->map;
        const int w = int(m[0].size());
        // The scan goes row by row from the top and skips the outermost tiles. It starts at the
        // middle column, well right of the entrance's third: with a width of 30 it tries columns
        // 15 to 28, while the region ends at column 9.
        for (int y = 1; y + 1 < int(m.size()); ++y)
            for (int x = w / 2; x + 1 < w; ++x)
                if (!(m[size_t(y)][size_t(x)] & Collider::WALL)) {
                    Effect::teleportCharacter(c, Pixel(x, y));
                    return;
                }
        // FAIL returns from the function it stands in, which is why this helper has to be void.
        FAIL() << "no passing tile beyond the gate";
    }
};

TEST_F(IndifferenceBeyondAGate, TakenOffSheLandsInTheEntrancesRegion) {
    // Both statics are replaced below and put back at the end. The checks in this test's own body
    // are EXPECTs, which do not leave the function, so a failed one does not skip the restoring.
    const auto savedMap = Surface::fragmentationMap;
    const auto savedCol = Surface::entranceCol;
    const auto& m = game->world->map;
    const int w = int(m[0].size()), h = int(m.size());
    // the left third is the entrance's region, the rest lies beyond the gate
    Surface::fragmentationMap = std::make_shared<BitmapData>(w, h, false, 0xFF0000AA);
    // It must differ from the colour the bitmap is filled with, since the colour of a pixel is all
    // that tells the two regions apart.
    Surface::entranceCol = 0xFF00AA00;
    // One pixel stands for one map tile, so the region is painted in the same coordinates as mapX
    // and mapY.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 3; ++x)
            Surface::fragmentationMap->setPixel32(x, y, Surface::entranceCol);
    auto& rogue = *game->player;
    giveBodyAt(rogue);
    for (bool key : {false, true}) {
        rogue.keyItem = key;
        placeBeyondTheGate(rogue);
        // Noted before the item is worn, so that with the key the whole cycle of putting on and
        // taking off must leave the column unchanged.
        const int startX = rogue.mapX;
        auto indifference = item(Item::INDIFFERENCE, Item::ARMOUR);
        rogue.equip(indifference);
        rogue.unequip(indifference);
        if (key) {
            EXPECT_EQ(rogue.mapX, startX) << "with the key she stays";
            continue;
        }
        EXPECT_LT(rogue.mapX, w / 3) << "back in the entrance's region";
        // Landing in the right region is not enough; the tile itself must be one she can stand in.
        EXPECT_FALSE(m[size_t(rogue.mapY)][size_t(rogue.mapX)] & Collider::WALL);
    }
    Surface::fragmentationMap = savedMap;
    Surface::entranceCol = savedCol;
}

// A character whose race change is real enough to test a face with: the new race's stats,
// which take the equipment off and put it on again.
class RaceChanger : public Character {
  public:
    // Records each call in order, even one naming the current race, so a needless change shows up
    // as an extra entry.
    std::vector<int> changes;
    // The name is set before setStats, which may ask for it. As setStats takes the equipment off
    // and puts it on again, a face that triggered this call is itself removed and worn once more
    // inside it, and must not start another change.
    void changeName(int race, std::shared_ptr<DisplayObject> clip = nullptr) override {
        changes.push_back(race);
        name = race;
        if (clip) gfx = clip;
        setStats();
    }
};

class FaceWear : public ItemFixture {};

// The gnoll becomes an orc and then a gnoll again, so exactly two changes are expected. The sword
// is worn throughout to show that other equipment survives both.
TEST_F(FaceWear, PuttingOnAndTakingOffChangesTheRaceOnce) {
    auto wearer = std::make_shared<RaceChanger>();
    wearer->name = Character::GNOLL;
    wearer->level = 5;
    wearer->setStats();
    auto sword = item(Item::SWORD, Item::WEAPON, 2);
    wearer->equip(sword);
    auto orc = face(Character::ORC);
    wearer->equip(orc);
    EXPECT_EQ(wearer->changes, std::vector<int>{Character::ORC});
    EXPECT_EQ(wearer->name, Character::ORC);
    // The face remembers the race to go back to, and the memory must survive being taken off and
    // put on during the change. After the real removal it returns to -1, meaning none.
    EXPECT_EQ(orc->previousName, Character::GNOLL);
    EXPECT_EQ(wearer->armour, orc) << "the race change keeps the face on";
    EXPECT_EQ(wearer->weapon, sword);
    EXPECT_EQ(orc->location, Item::EQUIPPED);
    wearer->unequip(orc);
    EXPECT_EQ(wearer->changes, (std::vector<int>{Character::ORC, Character::GNOLL}));
    EXPECT_EQ(wearer->name, Character::GNOLL);
    EXPECT_EQ(orc->previousName, -1);
    EXPECT_EQ(wearer->weapon, sword);

    // a face of one's own race changes nothing either way
    auto gnoll = face(Character::GNOLL);
    wearer->equip(gnoll);
    wearer->unequip(gnoll);
    // Still the two entries from the orc's face: putting on and taking off the gnoll's face added
    // none.
    EXPECT_EQ(wearer->changes.size(), 2u);
    EXPECT_EQ(wearer->name, Character::GNOLL);
}

TEST_F(FaceWear, AFaceCarriesNoWearEffectsOfItsOwn) {
    auto wearer = std::make_shared<RaceChanger>();
    // The face below is of the wearer's own race, so no race change takes place and nothing but
    // the face itself could alter the thorns.
    wearer->name = Character::CACTUAR;
    wearer->level = 4;
    wearer->setStats();
    auto f = face(Character::CACTUAR);
    f->thorns = 0.5; // even a face given thorns passes none on
    const double before = wearer->thorns;
    wearer->equip(f);
    EXPECT_DOUBLE_EQ(wearer->thorns, before);
    wearer->unequip(f);
    EXPECT_DOUBLE_EQ(wearer->thorns, before);
}

} // namespace
