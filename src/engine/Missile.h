#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ColliderEntity.h"
#include "engine/MissileCreator.h"
#include "runtime/ColorTransform.h"
#include "runtime/Rectangle.h"

class Character;
class Effect;
class Item;

// Anything that flies straight until it strikes: shots, thrown weapons and runes, the chaos
// wand's bolt, darts and cog bolts. Each frame it moves at constant speed; once the physics
// has pressed it against something it hits, passes through, is caught, is reflected,
// bounces, turns the wall to chaos or ends. A thrown item lands or returns when it ends; a
// bomb blows up.
class Missile : public ColliderEntity {
  public:
    static constexpr int ITEM = MissileCreator::ITEM;
    static constexpr int RUNE = MissileCreator::RUNE;
    static constexpr int DART = MissileCreator::DART;
    static constexpr int CHAOS = MissileCreator::CHAOS;
    static constexpr double LIGHTNING_DAMAGE_RATIO = 1.0 / 8;
    static constexpr int CHAOS_MISSILE_RADIUS = 3;
    static constexpr int HARPOON_REFLECTIONS = 10;
    static constexpr int SPARKS = 10;
    static constexpr int SPURT_PIECES = 5;
    static constexpr double SPURT_SPEED = 5;
    static constexpr double SHAKE = 5;

    // A chaos wall invading from a tile; none when the site is refused. Set by the missile
    // factory when the root is made; unset (no root), every chaos strike is refused.
    static inline std::function<std::shared_ptr<Entity>(int mapX, int mapY, Collider* ignore)>
        initInvasionSite;
    // The character under test during a step.
    static Character* target;

    int type = ITEM;
    double dx = 0;
    double dy = 0;
    double speed = 0;
    std::shared_ptr<Effect> effect;
    std::shared_ptr<Character> sender;
    std::shared_ptr<Item> item;
    std::optional<Rectangle> clipRect;
    int reflections = 0;
    bool alchemical = false;

    // Creates, places and launches the missile; it joins the world and the entity list.
    static std::shared_ptr<Missile> launch(const MissileLaunch& launch);

    void main() override;
    void render() override;
    bool transmutable(int mapX, int mapY) const;
    void alchemy(int mapX, int mapY);
    void hitCharacter(Character& character, int hitResult = 0);
    void passThru(const Collider& target);
    void reflect(Character* reflector = nullptr);
    void kill();
    void ghostCheck();
    void quickening();

    // Carries an item that was thrown (not a missile weapon's ammunition).
    bool carriesThrownItem() const { return item && !ammunition; }
    bool isCatchable() const { return catchable; }
    // A level left mid-flight: the missile ends without striking, and a thrown item comes
    // back as a loose item at its tile (a bomb unexploded) for the level's records.
    std::shared_ptr<Item> packThrownItem();

    explicit Missile(std::shared_ptr<DisplayObject> mc) : ColliderEntity(std::move(mc)) {}

  private:
    bool pitTouches(const Rectangle& tile) const;
    int raiseStone(int mapX, int mapY);
    double offsetX = 0;
    double offsetY = 0;
    bool catchable = false;
    bool debris = false;
    int debrisType = 0;
    bool ammunition = false;
    Rectangle graphicBounds;
    // The thrown item's own tint, given back when it lands.
    std::optional<ColorTransform> itemTint;

    // The steps of creation.
    void createBody(const MissileLaunch& launch);
    void placeBySender();
    void lightAndLook();
    void lookOfItem();
    void placeOffsets();
    // The steps of a frame.
    void meetContact();
    void meetCharacter(Character& character);
    void meetMap();
    void flyFree();
    void layTrail();
    void trail(int material) {
        debris = true;
        debrisType = material;
    }
    bool leavingTheMap() const;
    bool strikesWithLightning() const;
    void bolt(double startX, double startY, bool rightBolt);
    void applyItem(Character& character, int hitResult);
    void applyEffect(Character& character, const std::string& line);
    bool reflectedByProtection(Character& character);
    void setOffThrownItem();
    // The tile under the body's centre, brought onto the grid.
    void landingTile();
    void restoreItemLook();
    void smear(const Rectangle& block, int material);
    void tileOfCentre(int& column, int& row) const;
};
