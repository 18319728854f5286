// Shooting, throwing and casting through the missile creator: refusals that leave everything
// as it was, every field of a launch, the chaos wand, bounces, sounds by item id, a sleeping
// shooter waking, and nothing leaving while no missile can fly.
#include <gtest/gtest.h>

#include "EquipmentFixture.h"
#include "gfx/ItemClip.h"
#include "runtime/MovieClip.h"
#include "ui/menu/GameMenu.h"

namespace {

// Shots go to the fixture's creator, which keeps a MissileLaunch for each, so a test can compare
// the launch with what the shooter has left. A successful shot uses up attackCount, so tests that
// shoot repeatedly set it back to 1.
class CharacterShoot : public EquipmentFixture {
  protected:
    Player& rogue() { return *game->player; }
    // Expects exactly one launch since the list was last cleared. The reference points into that
    // list, so it must not be used after a clear or another shot.
    const MissileLaunch& only() {
        EXPECT_EQ(creator->launches.size(), 1u);
        return creator->launches.back();
    }
};

TEST_F(CharacterShoot, AnUnreadyShotIsRefusedWithoutASound) {
    struct Case {
        const char* what;
        double attackCount;
        int tile;
        bool creatorInstalled;
    };
    // Each case spoils one condition and leaves the other two good, so a refusal can be put down
    // to that one. A charge of 0.99 is just short of the full 1 a shot needs.
    for (const Case& c :
         {Case{"attack recharging", 0.99, 0, true}, Case{"inside a wall", 1, Collider::WALL, true},
          Case{"no missile can fly", 1, 0, false}}) {
        auto dagger = carried(Item::DAGGER, Item::WEAPON);
        rogue().equip(dagger, true);
        rogue().attackCount = c.attackCount;
        rogue().mapProperties = c.tile;
        rogue().state = Character::WALKING;
        // Uninstalling takes away the static pointer, not the fixture's creator, so its launches
        // can still be read in that case.
        MissileCreator::installed = c.creatorInstalled ? creator : nullptr;
        game->soundQueue->clear();

        EXPECT_FALSE(rogue().shoot(MissileCreator::ITEM)) << c.what;
        // Casting a rune must meet the same conditions as throwing the dagger.
        EXPECT_FALSE(rogue().shoot(MissileCreator::RUNE,
                                   std::make_shared<Effect>(Effect::HEAL, 20, Effect::THROWN)))
            << c.what;
        EXPECT_TRUE(creator->launches.empty()) << c.what;
        EXPECT_EQ(game->soundQueue->sounds.size(), 0u) << c.what;
        EXPECT_EQ(rogue().state, Character::WALKING) << c.what;
        EXPECT_EQ(rogue().attackCount, c.attackCount) << c.what;
        EXPECT_EQ(rogue().throwable, dagger) << c.what << ": nothing thrown vanishes";
        EXPECT_EQ(dagger->location, Item::EQUIPPED) << c.what;
        EXPECT_TRUE(inInventory(dagger));
        // Empties the hand and the inventory so that the next case starts without this dagger.
        rogue().unequip(dagger);
        emptyInventory();
    }
}

TEST_F(CharacterShoot, AThrownWeaponLeavesHerHandAndInventory) {
    auto dagger = carried(Item::DAGGER, Item::WEAPON);
    rogue().equip(dagger, true);
    // Set to true first, so that finding it false afterwards is the shot's doing.
    rogue().canMenuAction = true;
    rogue().brain = std::make_shared<Brain>(&rogue(), Brain::PLAYER);
    rogue().looking = Character::LEFT; // a new brain faces at random
    // An unusual mask, so that the launch can be seen to take the shooter's own value.
    rogue().missileIgnore = Collider::LADDER | Collider::PLAYER_MISSILE;
    const Collider& body = *rogue().collider;

    ASSERT_TRUE(rogue().shoot(MissileCreator::ITEM));
    const MissileLaunch& l = only();
    // The missile flies with the dagger's own clip, not a copy, so mirroring and visibility set
    // for the flight act on the item itself.
    EXPECT_EQ(l.mc, dagger->gfx);
    EXPECT_TRUE(l.mc->visible);
    EXPECT_EQ(l.mc->scaleX, -1) << "mirrored when she looks left";
    EXPECT_DOUBLE_EQ(l.x, body.x + body.width * 0.5);
    EXPECT_DOUBLE_EQ(l.y, body.y + body.height * 0.5);
    EXPECT_EQ(l.type, MissileCreator::ITEM);
    EXPECT_EQ(l.sender, game->player);
    EXPECT_EQ(l.dx, -1);
    EXPECT_EQ(l.dy, 0);
    EXPECT_EQ(l.speed, 5);
    EXPECT_EQ(l.ignore, Collider::LADDER | Collider::PLAYER_MISSILE);
    EXPECT_EQ(l.effect, nullptr);
    EXPECT_EQ(l.item, dagger);
    EXPECT_FALSE(l.clipRect.has_value());
    EXPECT_EQ(l.reflections, 0);
    EXPECT_EQ(l.firingTeam, Collider::PLAYER_MISSILE);
    EXPECT_FALSE(l.alchemical);

    EXPECT_EQ(rogue().throwable, nullptr);
    EXPECT_EQ(dagger->location, Item::FLIGHT);
    EXPECT_EQ(dagger->autoEquip, Character::PLAYER) << "a pick-up hands it back to her";
    EXPECT_FALSE(inInventory(dagger));
    EXPECT_EQ(rogue().state, Character::LUNGING);
    EXPECT_EQ(rogue().attackCount, 0);
    EXPECT_FALSE(rogue().canMenuAction) << "her commands lock until she can act again";
    EXPECT_EQ(soundsAsked(), std::vector<std::string>{"bowShoot"});
}

TEST_F(CharacterShoot, AMonstersThrowLeavesItsLootAndAMissileWeaponStaysInHand) {
    auto orc = monster();
    auto dagger = item(Item::DAGGER, Item::WEAPON);
    // A monster's belongings are in its loot, which plays the part the inventory plays for the
    // rogue; the dagger has to be both there and in hand.
    orc->loot.push_back(dagger);
    orc->equip(dagger, true);
    orc->looking = Character::RIGHT;
    ASSERT_TRUE(orc->shoot(MissileCreator::ITEM));
    EXPECT_TRUE(orc->loot.empty());
    EXPECT_EQ(dagger->autoEquip, Character::MONSTER);
    EXPECT_EQ(only().firingTeam, Collider::MONSTER_MISSILE);
    EXPECT_EQ(only().mc->scaleX, 1);
    EXPECT_EQ(only().dx, 1);

    auto bow = item(Item::SHORT_BOW, Item::WEAPON);
    orc->loot = {bow};
    orc->equip(bow);
    // The throw used up the charge, and its launch must go as well, or only() would count two.
    orc->attackCount = 1;
    creator->launches.clear();
    ASSERT_TRUE(orc->shoot(MissileCreator::ITEM));
    const MissileLaunch& shot = only();
    EXPECT_EQ(shot.item, bow);
    ASSERT_NE(shot.mc, nullptr);
    EXPECT_NE(shot.mc, bow->gfx) << "a fresh arrow flies";
    EXPECT_EQ(orc->weapon, bow);
    EXPECT_EQ(bow->location, Item::EQUIPPED);
    EXPECT_EQ(orc->loot.size(), 1u);
}

// The wand is fired as an ITEM but leaves as a RUNE carrying a new chaos effect of the wand's own
// level, 7 here. The launch names no item, so neither the weapon hand nor the loot loses anything.
TEST_F(CharacterShoot, TheChaosWandCastsChaosAndUsesUpNothing) {
    auto orc = monster();
    auto wand = item(Item::CHAOS_WAND, Item::WEAPON, 7);
    orc->loot = {wand};
    orc->equip(wand);
    ASSERT_TRUE(orc->shoot(MissileCreator::ITEM));
    const MissileLaunch& l = only();
    EXPECT_EQ(l.type, MissileCreator::RUNE);
    ASSERT_NE(l.effect, nullptr);
    EXPECT_EQ(l.effect->name, Effect::CHAOS);
    EXPECT_EQ(l.effect->level, 7);
    EXPECT_EQ(l.effect->source, Effect::THROWN);
    EXPECT_EQ(l.item, nullptr);
    EXPECT_EQ(l.reflections, 0);
    EXPECT_TRUE(l.alchemical);
    EXPECT_EQ(orc->weapon, wand);
    EXPECT_EQ(orc->loot.size(), 1u);
    EXPECT_EQ(soundsAsked(), std::vector<std::string>{"throw"});
}

TEST_F(CharacterShoot, BouncesByWhatIsThrown) {
    struct Case {
        const char* what;
        // A value below 0 takes the rune branch, where `runeItem` decides whether an item goes
        // along; `thrown` matters in the weapon branch alone.
        int weapon; // thrown or fired; -1: a rune
        bool thrown;
        bool runeItem;
        int reflections;
    };
    for (const Case& c :
         {Case{"chakram", Item::CHAKRAM, true, false, 10},
          Case{"corvale", Item::CORVALE, true, false, 10},
          Case{"dagger", Item::DAGGER, true, false, 0}, Case{"bomb", Item::BOMB, true, false, 0},
          Case{"long bow", Item::LONG_BOW, false, false, 0}, Case{"rune item", -1, false, true, 5},
          Case{"rune without an item", -1, false, false, 0}}) {
        creator->launches.clear();
        rogue().attackCount = 1;
        if (c.weapon < 0) {
            // The effect is the same with or without the item, so the 5 bounces come from the item
            // passed with the shot, not from the effect.
            auto rune = c.runeItem ? carried(Effect::HASTE, Item::RUNE) : nullptr;
            ASSERT_TRUE(rogue().shoot(MissileCreator::RUNE,
                                      std::make_shared<Effect>(Effect::HASTE, 20, Effect::THROWN),
                                      rune));
            EXPECT_EQ(only().item, rune) << c.what;
        } else {
            auto it = carried(c.weapon, Item::WEAPON);
            rogue().equip(it, c.thrown);
            ASSERT_TRUE(rogue().shoot(MissileCreator::ITEM)) << c.what;
            // A thrown weapon has already left the hand; a fired one stays and has to be taken off
            // before the next case.
            if (!c.thrown) rogue().unequip(it);
        }
        EXPECT_EQ(only().reflections, c.reflections) << c.what;
    }
}

TEST_F(CharacterShoot, ThrownClipsSpinOrLungeAndRestAgainWhenCaught) {
    auto chakram = carried(Item::CHAKRAM, Item::WEAPON);
    // The playing clip is the one inside the ItemClip, so its frames and labels are read through
    // clip->gfx.
    auto* clip = dynamic_cast<ItemClip*>(chakram->gfx.get());
    ASSERT_NE(clip, nullptr);
    rogue().equip(chakram, true);
    EXPECT_FALSE(clip->gfx->isPlaying());
    ASSERT_TRUE(rogue().shoot(MissileCreator::ITEM));
    // A clip of a single frame has nothing to play, so spinning is expected only when there are
    // more.
    EXPECT_EQ(clip->gfx->isPlaying(), clip->gfx->totalFrames() > 1) << "it spins in flight";
    // Catching puts the chakram back in the throwing hand and returns its clip to rest on frame 1,
    // undoing the spin.
    rogue().catchThrowable(chakram);
    EXPECT_EQ(rogue().throwable, chakram);
    EXPECT_FALSE(clip->gfx->isPlaying());
    EXPECT_EQ(clip->gfx->currentFrame(), 1);

    auto leech = carried(Item::LEECH_WEAPON, Item::WEAPON);
    auto* leechClip = dynamic_cast<ItemClip*>(leech->gfx.get());
    ASSERT_NE(leechClip, nullptr);
    // The caught chakram is in the throwing hand again and must make room for the leech.
    rogue().unequip(chakram);
    rogue().equip(leech, true);
    rogue().attackCount = 1;
    ASSERT_TRUE(rogue().shoot(MissileCreator::ITEM));
    EXPECT_EQ(leechClip->gfx->currentLabel(), "lunge") << "a leech flies in its lunge";
}

TEST_F(CharacterShoot, RuneShotsAreAlchemicalForHealXpAndChaos) {
    // The loop number serves as the effect's name, so the whole range of rune ids is tried. No
    // item is passed, and the launch still has to have a clip.
    for (int rune = 0; rune < Item::RUNE_TOTAL; ++rune) {
        creator->launches.clear();
        rogue().attackCount = 1;
        ASSERT_TRUE(rogue().shoot(MissileCreator::RUNE,
                                  std::make_shared<Effect>(rune, 20, Effect::THROWN)));
        const bool alchemical = rune == Effect::HEAL || rune == Effect::XP || rune == Effect::CHAOS;
        EXPECT_EQ(only().alchemical, alchemical) << rune;
        EXPECT_EQ(only().effect->name, rune);
        EXPECT_NE(only().mc, nullptr) << "a thrown rune's clip";
    }
}

TEST_F(CharacterShoot, EachWeaponSoundsByItsIdAndEveryNameIsRegistered) {
    struct Case {
        int weapon;
        std::vector<std::string> choices;
    };
    // Where several names are listed, any one of them is accepted for a shot.
    const std::vector<Case> cases = {
        {Item::GUN_BLADE, {"gunBlade1", "gunBlade2", "gunBlade3"}},
        {Item::ARQUEBUS, {"arquebus1", "arquebus2", "arquebus3"}},
        {Item::ARBALEST, {"arbalest"}},
        {Item::GUN_LEECH, {"healStoneHit1", "healStoneHit2", "healStoneHit3", "healStoneHit4"}},
        {Item::SHORT_BOW, {"bowShoot"}},
        {Item::LONG_BOW, {"bowShoot"}},
        {Item::HARPOON, {"bowShoot"}},
    };
    for (const Case& c : cases) {
        // Without this the previous weapon's sound would still be queued and the count of one
        // below would fail.
        game->soundQueue->clear();
        rogue().attackCount = 1;
        auto it = carried(c.weapon, Item::WEAPON);
        rogue().equip(it);
        ASSERT_TRUE(rogue().shoot(MissileCreator::ITEM)) << c.weapon;
        rogue().unequip(it);
        const auto asked = soundsAsked();
        ASSERT_EQ(asked.size(), 1u) << c.weapon;
        EXPECT_NE(std::find(c.choices.begin(), c.choices.end(), asked[0]), c.choices.end())
            << c.weapon << " played " << asked[0];
    }
    // A shot asks for one name, so the variants not heard in this run are looked up here too.
    for (const auto& c : cases)
        for (const auto& name : c.choices)
            EXPECT_TRUE(registered(name)) << name;
    EXPECT_TRUE(registered("throw"));
}

TEST_F(CharacterShoot, ASleepingShooterWakes) {
    auto orc = monster();
    orc->equip(item(Item::SHORT_BOW, Item::WEAPON));
    orc->setAsleep(true);
    ASSERT_TRUE(orc->shoot(MissileCreator::ITEM));
    EXPECT_FALSE(orc->asleep);
    orc->attackCount = 1;
    orc->setAsleep(true);
    // Half a charge is refused like the 0.99 above. The orc sleeping on shows that a shot is
    // checked before its shooter is woken.
    orc->attackCount = 0.5;
    EXPECT_FALSE(orc->shoot(MissileCreator::ITEM));
    EXPECT_TRUE(orc->asleep) << "a refused shot wakes no one";
}

} // namespace
