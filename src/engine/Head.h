#pragma once
#include <memory>
#include <string>

#include "engine/ColliderEntity.h"

class Character;

// The severed head a decapitating death leaves: thrown up and away, it bleeds while it
// moves, is kicked like a ball by any character walking into it, hurts the monsters it
// strikes, and when squeezed bursts, sometimes leaving the victim's face behind.
class Head : public ColliderEntity {
  public:
    static constexpr double GRAVITY = 0.8;
    static constexpr double DAMPING_Y = 0.99;
    static constexpr double DAMPING_X = 0.9;
    static constexpr double INIT_V = 6;
    static constexpr int BLOOD_DELAY = 20;
    static constexpr double FACE_DROP_CHANCE = 0.25;

    std::weak_ptr<Character> victim;
    double damage = 0;
    int debrisType = 0;
    int bloodCount = BLOOD_DELAY;
    // What its face will be called; empty for a victim without a name of its own.
    std::string uniqueNameStr;
    bool theBalrog = false;

    Head(const std::shared_ptr<Character>& victim, double damage);
    // Made with its body in the world, thrown, and added to the game's entities.
    static std::shared_ptr<Head> create(const std::shared_ptr<Character>& victim, double damage);

    void main() override;
    // Strikes a monster it flies into: at most one a frame.
    void soccerCheck();
    void punt(const Collider& kicker);
    void kill();
    void render() override;
    std::string nameToString() const override { return "soccer"; }

  private:
    void makeBody(const Character& victim);
    void throwAway(const Character& victim);
    void takeKicks();
    void bleed();
    bool squeezed() const;
    void dropFace();
};
