#pragma once
#include <memory>
#include <optional>

#include "runtime/Rectangle.h"

class Character;
class DisplayObject;
class Effect;
class Item;

// Everything a missile is made of, in the order the missile takes it: its graphic, start,
// kind, sender, direction and speed, the body bits it passes, what it carries, its drawing
// clip, bounces, firing team and whether it may turn the wall it strikes.
struct MissileLaunch {
    std::shared_ptr<DisplayObject> mc;
    double x = 0;
    double y = 0;
    int type = 0;
    std::shared_ptr<Character> sender;
    double dx = 0;
    double dy = 0;
    double speed = 0;
    int ignore = 0;
    std::shared_ptr<Effect> effect;
    std::shared_ptr<Item> item;
    std::optional<Rectangle> clipRect;
    int reflections = 0;
    int firingTeam = 0;
    bool alchemical = false;
};

// The one way a missile comes into the world: shooters, dart traps and clockwork critters
// hand a launch to the installed creator (the game installs the one that makes missiles).
// While none is installed no missile can fly: shooters then keep what they would have fired.
class MissileCreator {
  public:
    // missile kinds
    static constexpr int ITEM = 1;
    static constexpr int RUNE = 2;
    static constexpr int DART = 3;
    static constexpr int CHAOS = 4;
    // bounces a thrower gives a chakram, and a thrown rune item
    static constexpr int CHAKRAM_REFLECTIONS = 10;
    static constexpr int RUNE_REFLECTIONS = 5;

    virtual ~MissileCreator() = default;
    // Sets the missile off; it joins the world by itself.
    virtual void create(const MissileLaunch& launch) = 0;

    // Null: none installed.
    static std::shared_ptr<MissileCreator> installed;
    static bool canFly() { return installed != nullptr; }
};
