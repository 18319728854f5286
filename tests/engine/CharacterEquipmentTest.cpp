// Putting items on and off: what a slot change leaves behind, the amulet's jump, armour
// enchantments exactly while worn, the worn graphics' stacking (and the body's own drawing
// staying over what lies beneath it through frame changes), catching, infravision and sleep.
#include <gtest/gtest.h>

#include "EquipmentFixture.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/ToggleMenuOption.h"

namespace {

// Adds nothing of its own: it names the suite and serves as the base of the restacking fixture
// further down.
class CharacterEquipment : public EquipmentFixture {};

// The item must be in one of this character's own slots, and being equipped somewhere is not
// enough. Otherwise the rogue could strip the orc or turn loot and dropped items into her own. A
// refused call returns null and leaves location and wearer as they were.
TEST_F(CharacterEquipment, TakingOffWhatIsNotWornChangesNothing) {
    auto rogue = game->player;
    auto orc = monster();
    auto worn = item(Item::SWORD, Item::WEAPON);
    orc->equip(worn);
    auto looted = item(Item::DAGGER, Item::WEAPON);
    looted->location = Item::INVENTORY;
    orc->loot.push_back(looted);
    auto carriedBow = carried(Item::SHORT_BOW, Item::WEAPON);
    carriedBow->location = Item::INVENTORY;
    auto dropped = item(Item::MACE, Item::WEAPON);
    dropped->location = Item::DROPPED;

    struct Case {
        const char* what;
        std::shared_ptr<Item> it;
        int location;
        // A plain pointer for comparison; the orc itself is held by the test. Null stands for an
        // item that nobody wears.
        Character* user;
    };
    for (const Case& c : {Case{"worn by another", worn, Item::EQUIPPED, orc.get()},
                          Case{"in loot", looted, Item::INVENTORY, nullptr},
                          Case{"in the inventory", carriedBow, Item::INVENTORY, nullptr},
                          Case{"on the floor", dropped, Item::DROPPED, nullptr}}) {
        EXPECT_EQ(rogue->unequip(c.it), nullptr) << c.what;
        EXPECT_EQ(c.it->location, c.location) << c.what;
        EXPECT_EQ(c.it->wearer().get(), c.user) << c.what;
    }
    // Null is an accepted argument and gives null back, so a caller may pass an empty slot.
    EXPECT_EQ(rogue->unequip(nullptr), nullptr);
    EXPECT_EQ(orc->weapon, worn);
}

TEST_F(CharacterEquipment, EachSlotTakesItsItemAndGivesItBack) {
    auto orc = monster();
    auto sword = item(Item::SWORD, Item::WEAPON);
    auto dagger = item(Item::DAGGER, Item::WEAPON);
    auto helmet = item(Item::HELMET, Item::ARMOUR);
    EXPECT_EQ(orc->equip(sword), sword);
    // The second argument picks the throwable slot. Without it the dagger, also a weapon, would go
    // for the slot the sword has just taken.
    EXPECT_EQ(orc->equip(dagger, true), dagger);
    EXPECT_EQ(orc->equip(helmet), helmet);
    EXPECT_EQ(orc->weapon, sword);
    EXPECT_EQ(orc->throwable, dagger);
    EXPECT_EQ(orc->armour, helmet);
    for (const auto& it : {sword, dagger, helmet}) {
        EXPECT_EQ(it->location, Item::EQUIPPED);
        EXPECT_EQ(it->wearer(), orc);
    }
    // Puts the worn graphics into the clip at once, so that there is a parent for the helmet to
    // lose when it is taken off.
    orc->setEquipmentGfxLayers();
    ASSERT_EQ(helmet->gfx->parent(), orc->gfx.get());
    // Unequip is given the item and not the slot, so it has to find the matching hand by identity
    // and leave the other alone.
    EXPECT_EQ(orc->unequip(dagger), dagger);
    EXPECT_EQ(orc->throwable, nullptr);
    EXPECT_EQ(orc->weapon, sword) << "the other hand keeps its weapon";
    EXPECT_EQ(orc->unequip(helmet), helmet);
    EXPECT_EQ(helmet->location, Item::INVENTORY);
    EXPECT_EQ(helmet->wearer(), nullptr);
    EXPECT_EQ(helmet->gfx->parent(), nullptr) << "its graphic leaves the wearer's clip";
    EXPECT_EQ(orc->armour, nullptr);
}

// The steps build on one another: each starts with what the step before left on. Other armour must
// neither grant the jump nor leave it behind after a swap.
TEST_F(CharacterEquipment, OnlyTheAmuletLetsItsWearerJump) {
    auto& rogue = *game->player;
    auto jump = std::make_shared<MenuOption>("jump", nullptr, false);
    game->gameMenu->jumpOption = jump;
    auto amulet = item(Item::YENDOR, Item::ARMOUR);
    auto fedora = item(Item::FEDORA, Item::ARMOUR);
    struct Step {
        const char* what;
        std::shared_ptr<Item> on, off;
        bool canJump;
    };
    for (const Step& s :
         {Step{"amulet on", amulet, nullptr, true}, Step{"amulet off", nullptr, amulet, false},
          Step{"other armour on", fedora, nullptr, false},
          Step{"other armour off", nullptr, fedora, false},
          Step{"amulet on again", amulet, nullptr, true},
          Step{"amulet swapped for a fedora", fedora, amulet, false}}) {
        // Off goes before on, so in the swap the amulet's jump is taken away first and the fedora
        // then has to leave it so.
        if (s.off) rogue.unequip(s.off);
        if (s.on) rogue.equip(s.on);
        EXPECT_EQ(rogue.canJump, s.canJump) << s.what;
        EXPECT_EQ(jump->active, s.canJump) << s.what << ": the jump command follows";
    }
    // The amulet came off in the last step, so it is free for the orc. A monster has no command in
    // the menu, and for it just the ability is checked.
    auto orc = monster();
    orc->equip(amulet);
    EXPECT_TRUE(orc->canJump);
    orc->unequip(amulet);
    EXPECT_FALSE(orc->canJump);
}

TEST_F(CharacterEquipment, ArmourEnchantmentsActExactlyWhileWorn) {
    auto orc = monster();
    auto mail = item(Item::VIKING_HELM, Item::ARMOUR);
    auto haste = std::make_shared<Effect>(Effect::HASTE, 3, Effect::ARMOUR);
    auto statOnly = std::make_shared<Effect>(Effect::THORNS, 2, Effect::ARMOUR);
    // Marks the enchantment as one that is not to be applied to the wearer, so it must keep an
    // empty target while the helm is on.
    statOnly->applicable = false;
    mail->effects = {haste, statOnly};
    auto sword = item(Item::SWORD, Item::WEAPON);
    auto bleed = std::make_shared<Effect>(Effect::BLEED, 2, Effect::WEAPON);
    sword->effects = {bleed};

    orc->equip(sword);
    // The sword's bleed must not land on its own bearer, so the list stays empty until the armour
    // goes on.
    EXPECT_TRUE(orc->effects.empty()) << "weapon enchantments act on whom it strikes";
    orc->equip(mail);
    // Two enchantments on the helm but one on the orc; the assertion also guards the index below.
    ASSERT_EQ(orc->effects.size(), 1u);
    EXPECT_EQ(orc->effects[0], haste);
    EXPECT_EQ(haste->target.lock(), orc);
    EXPECT_TRUE(statOnly->target.expired()) << "an enchantment of the stats only is not applied";
    orc->unequip(mail);
    EXPECT_TRUE(orc->effects.empty());
    EXPECT_TRUE(haste->target.expired());
    // Worn a second time, the helm must give one effect and not two, which shows that taking it
    // off removed the first application and left the enchantment fit for use again.
    orc->equip(mail);
    EXPECT_EQ(orc->effects.size(), 1u) << "on again, on again";
}

// An orc with both hands full on a clip of two frames, where each frame draws the body with a
// bitmap of its own. Changing the frame therefore swaps the very object the worn graphics are
// ordered around.
class Restacking : public CharacterEquipment {
  protected:
    std::shared_ptr<Character> orc;
    std::shared_ptr<MovieClip> clip;
    std::shared_ptr<Item> bow, dagger;
    // The body as each frame draws it, a child of the clip's own.
    std::vector<std::shared_ptr<Bitmap>> bodies = {std::make_shared<Bitmap>(),
                                                   std::make_shared<Bitmap>()};
    // The base sets up the game first, since the orc and the items are made from it. The clip then
    // has to be in place before anything is equipped, so that the graphics belong to it and not to
    // the orc's original drawing.
    void SetUp() override {
        CharacterEquipment::SetUp();
        orc = monster();
        std::vector<MovieClip::Frame> frames(2);
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i].children.push_back(bodies[i]);
            // both hands have their points, so drawing restacks only when asked
            frames[i].points = {{"weapon", Point(4, -8)}, {"throwable", Point(-4, -8)}};
        }
        clip =
            std::make_shared<MovieClip>(frames, std::vector<FrameLabel>{{"idle", 1}, {"lunge", 2}});
        // Stops on the idle frame, so the first bitmap is the body at the start and going to frame
        // 2 is a real change.
        clip->gotoAndStop(1);
        orc->gfx = clip;
        bow = item(Item::SHORT_BOW, Item::WEAPON);
        dagger = item(Item::DAGGER, Item::WEAPON);
        orc->equip(bow);
        orc->equip(dagger, true);
    }
    // What the clip draws, bottom first: "body" for its own drawing.
    std::vector<const DisplayObject*> order() const {
        std::vector<const DisplayObject*> out;
        for (const auto& c : clip->children())
            out.push_back(c.get());
        return out;
    }
    // The bitmap of the frame on show is the one whose parent is the clip. The answer changes with
    // the frame, so it has to be asked for again after each change and not kept.
    const DisplayObject* body() const {
        return bodies[0]->parent() == clip.get() ? bodies[0].get() : bodies[1].get();
    }
};

// A forward lunge puts the weapon in front and the throwable behind the body, and a lunge back
// exchanges them. The fedora lies over the body and the amulet under it. The banner is at the very
// bottom, but comes to the very top when the orc climbs.
TEST_F(Restacking, TheStrikingHandInFrontTheOtherBehind) {
    auto fedora = item(Item::FEDORA, Item::ARMOUR);
    auto amulet = item(Item::YENDOR, Item::ARMOUR);
    auto banner = std::make_shared<MovieClip>(std::vector<MovieClip::Frame>(2),
                                              std::vector<FrameLabel>{{"idle", 1}, {"climb", 2}});
    struct Case {
        const char* what;
        std::shared_ptr<Item> armour;
        int lunge;
        bool climbing;
        // Bottom first, with 0 holding the body's place until the clip has been stacked.
        std::vector<const DisplayObject*> expected;
        const char* bannerLabel;
    };
    const auto* b = banner.get();
    const auto* f = fedora->gfx.get();
    const auto* a = amulet->gfx.get();
    const auto* w = bow->gfx.get();
    const auto* t = dagger->gfx.get();
    for (const Case& c : {
             // Read from the bottom: banner, dagger, body, fedora, bow. With the lunge back, the
             // bow and the dagger change places and the rest stays.
             Case{"forward, fedora",
                  fedora,
                  Character::LUNGE_FORWARD,
                  false,
                  {b, t, 0, f, w},
                  "idle"},
             Case{"back, fedora", fedora, Character::LUNGE_BACK, false, {b, w, 0, f, t}, "idle"},
             Case{"forward, amulet",
                  amulet,
                  Character::LUNGE_FORWARD,
                  false,
                  {b, t, a, 0, w},
                  "idle"},
             Case{"back, amulet, climbing",
                  amulet,
                  Character::LUNGE_BACK,
                  true,
                  {w, a, 0, t, b},
                  "climb"},
         }) {
        // Takes off the armour of the case before, so its graphic is not still in the clip when
        // the order is compared in full.
        if (orc->armour) orc->unequip(orc->armour);
        orc->equip(c.armour);
        orc->bannerGfx = banner;
        orc->lungeState = c.lunge;
        orc->state = Character::WALKING;
        // A hovering collider is what makes a walking character count as climbing here; it moves
        // the banner to the front and shows its "climb" frame.
        orc->collider->state = c.climbing ? Collider::HOVER : Collider::STACK;
        orc->setEquipmentGfxLayers();
        auto expected = c.expected;
        // Filled in after the stacking, because which bitmap is the body depends on the frame the
        // clip shows by then.
        for (auto& e : expected)
            if (!e) e = body();
        EXPECT_EQ(order(), expected) << c.what;
        EXPECT_EQ(banner->currentLabel(), c.bannerLabel) << c.what;
    }
}

TEST_F(Restacking, WhatLiesBeneathStaysBeneathTheBodyThroughFrameChanges) {
    auto amulet = item(Item::YENDOR, Item::ARMOUR);
    orc->equip(amulet);
    orc->setEquipmentGfxLayers();
    // A lower index is drawn earlier and so lies beneath. The body is looked up at each call,
    // which lets the same check serve before and after a frame change. Amulet and dagger belong
    // below it, the bow above.
    auto under = [&] {
        auto at = [&](const DisplayObject* o) { return clip->getChildIndex(o); };
        return at(amulet->gfx.get()) < at(body()) && at(dagger->gfx.get()) < at(body()) &&
               at(bow->gfx.get()) > at(body());
    };
    ASSERT_TRUE(under());
    // The clip starts on frame 1, so each of these is a real change that brings in the other
    // bitmap. Without a correction the new body would not keep its place between the worn
    // graphics.
    for (int frame : {2, 1, 2}) {
        clip->gotoAndStop(frame);
        EXPECT_TRUE(under()) << "after showing frame " << frame;
    }
    clip->play();
    // Playing on is another way to reach a new frame than jumping to one, and the order has to
    // hold for it too.
    clip->advanceFrame();
    EXPECT_TRUE(under()) << "after playing on";
    // a clip that is no longer the character's own is left alone
    orc->gfx = std::make_shared<Sprite>();
    clip->gotoAndStop(1);
    // With another sprite as the orc's drawing, the old clip is no longer put in order: the
    // frame's body goes in underneath and the amulet ends up above it.
    EXPECT_GT(clip->getChildIndex(amulet->gfx.get()), clip->getChildIndex(body()));
}

TEST_F(Restacking, TheBodyStaysOverWhatLiesBeneathAsItsDrawingChangesPose) {
    // Rendering needs the render layers, which are made here if no earlier test has left them in
    // place.
    if (!Game::renderer->bitmap) Game::renderer->createRenderLayers(nullptr);
    auto amulet = item(Item::YENDOR, Item::ARMOUR);
    orc->equip(amulet);
    orc->setEquipmentGfxLayers();
    // no restack asked for this frame: only the pose changes
    game->frameCount = 5;
    // The request is for frame 4 and the game is at 5, so render does not restack by request. The
    // order must survive through the frame change alone.
    orc->equipmentGfxLayerUpdateCount = 4;
    // Begins with the lunge because the clip stands at idle, so each step changes the label and
    // with it the body's bitmap.
    for (int state : {Character::LUNGING, Character::WALKING, Character::LUNGING}) {
        orc->state = state;
        orc->render();
        EXPECT_EQ(clip->currentLabel(), state == Character::LUNGING ? "lunge" : "idle");
        // Looked up after render, since the pose has just replaced the bitmap.
        const int atBody = clip->getChildIndex(body());
        EXPECT_LT(clip->getChildIndex(amulet->gfx.get()), atBody) << state;
        EXPECT_LT(clip->getChildIndex(dagger->gfx.get()), atBody) << state;
        EXPECT_GT(clip->getChildIndex(bow->gfx.get()), atBody) << state;
    }
}

TEST_F(Restacking, RequestsAreMarkedByFrameNumber) {
    game->frameCount = 41;
    orc->unequip(bow);
    // Taking the bow off may have left a mark of its own. Cleared here, the 41 can come from
    // putting it on and from nothing else.
    orc->equipmentGfxLayerUpdateCount = 0;
    orc->equip(bow);
    EXPECT_EQ(orc->equipmentGfxLayerUpdateCount, 41);
}

// The throwable slot must be empty and the weapon must not be a bow. A sword leaves the other hand
// free; a bow does not. A catch that cannot be held is not lost but carried.
TEST_F(CharacterEquipment, ACaughtThrowableIsHeldOnlyWhenBothHandsAllow) {
    struct Case {
        const char* what;
        int weapon; // -1: none
        bool holdsThrowable;
        bool held;
    };
    const std::vector<Case> cases = {
        {"empty hands", -1, false, true},
        {"a sword", Item::SWORD, false, true},
        {"a bow", Item::SHORT_BOW, false, false},
        {"a throwable already", -1, true, false},
        {"a sword and a throwable", Item::SWORD, true, false},
    };
    for (const Case& c : cases) {
        for (bool rogueCatches : {true, false}) {
            // The two branches have different pointer types, so both are turned into the common
            // base pointer.
            std::shared_ptr<Character> catcher = rogueCatches
                                                     ? std::shared_ptr<Character>(game->player)
                                                     : std::shared_ptr<Character>(monster());
            // The rogue is the same object in each round and still holds what the last case gave
            // her, so both hands are emptied before the case is set up.
            if (catcher->weapon) catcher->unequip(catcher->weapon);
            if (catcher->throwable) catcher->unequip(catcher->throwable);
            if (c.weapon >= 0) catcher->equip(item(c.weapon, Item::WEAPON));
            if (c.holdsThrowable) catcher->equip(item(Item::KNIFE, Item::WEAPON), true);
            emptyInventory();
            auto spear = item(Item::SPEAR, Item::WEAPON);
            spear->location = Item::FLIGHT;
            game->console->log.clear();
            // named as it flew, before a hand takes it
            const std::string caught = catcher->nameToString() + " caught " + spear->nameToString();
            catcher->catchThrowable(spear);
            const std::string who = std::string(c.what) + (rogueCatches ? ", rogue" : ", orc");
            // Both outcomes in one check: the spear is in the slot when it should be held, and is
            // not when it should not.
            EXPECT_EQ(catcher->throwable == spear, c.held) << who;
            EXPECT_EQ(spear->location, c.held ? Item::EQUIPPED : Item::INVENTORY) << who;
            if (rogueCatches) {
                // Being held does not take the spear out of the carried things: it is in the
                // rogue's inventory, or in a monster's loot, in both outcomes.
                EXPECT_TRUE(inInventory(spear)) << who;
            } else {
                const auto& kept = catcher->loot;
                EXPECT_NE(std::find(kept.begin(), kept.end(), spear), kept.end()) << who;
            }
            EXPECT_NE(lines().find(caught), std::string::npos) << who;
        }
    }
}

// The same setting works on two different things: for the rogue the opacity of the darkness over
// the screen, for others the border of their sight.
TEST_F(CharacterEquipment, InfravisionThinsHerDarknessAndWidensOthersSight) {
    auto& rogue = *game->player;
    auto& layer = Game::renderer->lightBitmap;
    const auto kept = layer;
    if (!layer) layer = std::make_shared<Bitmap>();
    auto& overlay = *layer;
    // The list begins with 1, since a value equal to the current one is ignored. The second 2
    // follows a 0, so full darkness is shown to thin again.
    for (auto [value, alpha] : {std::pair{1, 0.86}, {2, 0.44}, {0, 1.0}, {2, 0.44}}) {
        rogue.setInfravision(value);
        // An alpha that no setting gives. Had the repeated call written anything, this odd number
        // would be gone.
        EXPECT_DOUBLE_EQ(overlay.alpha, alpha) << value;
        // the same value again does nothing at all
        overlay.alpha = 0.123;
        rogue.setInfravision(value);
        EXPECT_DOUBLE_EQ(overlay.alpha, 0.123) << value;
    }
    auto orc = monster();
    // No infravision gives a border of 100, the first degree 300 and the second 500.
    for (auto [value, border] : {std::pair{1, 300.0}, {2, 500.0}, {0, 100.0}}) {
        orc->setInfravision(value);
        EXPECT_DOUBLE_EQ(orc->losBorder, border);
        orc->losBorder = 7;
        orc->setInfravision(value);
        EXPECT_DOUBLE_EQ(orc->losBorder, 7) << "unchanged the second time";
    }
    // a drow's sight is whole again after a recomputation that leaves its value as it was
    auto drow = monster(Character::DROW);
    // A drow has 300 from the start, the border of the first degree. As setting an unchanged value
    // does nothing, a recomputation that reset the border would have to restore it by itself.
    EXPECT_DOUBLE_EQ(drow->losBorder, 300);
    drow->setStats();
    EXPECT_DOUBLE_EQ(drow->losBorder, 300);
    // The goggles bring the drow to 2, not beyond, and the border follows to 500 once the stats
    // are worked out again.
    drow->equip(item(Item::GOGGLES, Item::ARMOUR));
    drow->setStats();
    EXPECT_EQ(drow->infravision, 2);
    EXPECT_DOUBLE_EQ(drow->losBorder, 500);
    layer = kept;
}

// Falling asleep clears the sideways speed, the direction and the actions under way. Left alone,
// any of them could keep a sleeper walking.
TEST_F(CharacterEquipment, FallingAsleepInMidWalkStopsAtOnce) {
    auto orc = monster();
    orc->collider->vx = 3;
    orc->collider->vy = 2;
    orc->dir = Character::RIGHT | Character::UP;
    orc->actions = Character::RIGHT;
    orc->setAsleep(true);
    EXPECT_TRUE(orc->asleep);
    EXPECT_EQ(orc->collider->vx, 0);
    EXPECT_EQ(orc->collider->vy, 2) << "a sleeper still falls";
    EXPECT_EQ(orc->dir, 0);
    EXPECT_EQ(orc->actions, 0);
    // Given while the orc sleeps, so that there is movement for the waking to leave untouched.
    orc->dir = Character::LEFT;
    orc->collider->vx = -1;
    orc->setAsleep(false);
    EXPECT_FALSE(orc->asleep);
    EXPECT_EQ(orc->dir, Character::LEFT) << "waking stops nothing";
    EXPECT_EQ(orc->collider->vx, -1);
}

// The command is on while a bow or a throwable is in hand, and its name tells which: "shoot" for
// the bow, "throw" for the dagger.
TEST_F(CharacterEquipment, HerMissileCommandFollowsWhatSheHolds) {
    auto& rogue = *game->player;
    auto toggle = std::make_shared<ToggleMenuOption>(std::vector<std::string>{"shoot", "throw"},
                                                     nullptr, false);
    game->gameMenu->missileOption = toggle;
    // Needed before anything is equipped, because putting on a missile weapon switches the command
    // on only while this holds.
    rogue.canMenuAction = true;
    auto bow = item(Item::SHORT_BOW, Item::WEAPON);
    rogue.equip(bow);
    EXPECT_TRUE(toggle->active);
    EXPECT_EQ(toggle->name, "shoot");
    rogue.unequip(bow);
    EXPECT_FALSE(toggle->active) << "off with the missile weapon";
    auto dagger = item(Item::DAGGER, Item::WEAPON);
    rogue.equip(dagger, true);
    EXPECT_TRUE(toggle->active);
    EXPECT_EQ(toggle->name, "throw");
    rogue.unequip(dagger);
    EXPECT_FALSE(toggle->active);
    rogue.canMenuAction = false;
    rogue.equip(bow);
    EXPECT_FALSE(toggle->active) << "not while she cannot act";
    auto cursed = item(Item::SWORD, Item::WEAPON);
    // The curse starts hidden, so the change to revealed can come from the equipping alone.
    cursed->holyState = Item::CURSE_HIDDEN;
    rogue.unequip(bow);
    rogue.equip(cursed);
    EXPECT_EQ(cursed->holyState, Item::CURSE_REVEALED) << "putting it on reveals the curse";

    // a change of race with a throwable in hand names the command "throw"
    rogue.unequip(cursed);
    rogue.equip(dagger, true);
    // Set to the wrong name and switched off on purpose, so the change of race has to put both
    // right from what is in her hand. This test last set canMenuAction to false, and the command
    // is still expected to come on.
    toggle->setState(GameMenu::SHOOT);
    toggle->active = false;
    rogue.changeName(Character::ROGUE);
    EXPECT_TRUE(toggle->active);
    EXPECT_EQ(toggle->name, "throw");
}

// The minion's items go on in both modes, but its menu commands react just in two-player mode,
// where somebody plays the minion.
TEST_F(CharacterEquipment, TheMinionsCommandsFollowOnlyInTwoPlayerMode) {
    auto& minion = *game->minion;
    auto jump = std::make_shared<MenuOption>("minion jump", nullptr, false);
    auto missile = std::make_shared<ToggleMenuOption>(std::vector<std::string>{"shoot", "throw"},
                                                      nullptr, false);
    game->gameMenu->minionJumpOption = jump;
    game->gameMenu->minionMissileOption = missile;
    minion.canMenuAction = true;
    auto amulet = item(Item::YENDOR, Item::ARMOUR);
    auto dagger = item(Item::DAGGER, Item::WEAPON);
    // One-player mode comes first, while both commands are still off, so a command wrongly
    // switched on would show.
    for (bool twoPlayer : {false, true}) {
        game->multiplayer = twoPlayer;
        minion.equip(amulet);
        minion.equip(dagger, true);
        EXPECT_EQ(jump->active, twoPlayer);
        EXPECT_EQ(missile->active, twoPlayer);
        if (twoPlayer) {
            EXPECT_EQ(missile->name, "throw");
        }
        // Both items come off so that the next round equips them anew; otherwise the switch to two
        // players would have no change of slot to react to.
        minion.unequip(amulet);
        minion.unequip(dagger);
        EXPECT_FALSE(jump->active);
    }
}

} // namespace
