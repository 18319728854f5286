#pragma once
#include <memory>

#include "engine/ColliderEntity.h"

class Character;

// The headless body a decapitating death leaves: it walks on the way its owner faced,
// spurting blood from the neck, until it bumps into something or its time runs out, then
// bursts. The demon boss's corpse turns at walls instead and bursts only while a demon boss
// is in the game.
class Corpse : public ColliderEntity {
  public:
    static constexpr int BOOM_DELAY = 90;
    static constexpr int BLOOD_PER_FRAME = 8;
    static constexpr double SMALL_BLOOD_CHANCE = 0.8;

    std::weak_ptr<Character> victim;
    int looking = 0;
    int dir = 0;
    double speed = 0;
    bool moving = false;
    int moveFrame = 0;
    int moveCount = 0;
    int debrisType = 0;
    bool theBalrog = false;
    int boomCount = BOOM_DELAY;
    int state = 0;

    explicit Corpse(const std::shared_ptr<Character>& victim);
    // Made with its body in the world and added to the game's entities.
    static std::shared_ptr<Corpse> create(const std::shared_ptr<Character>& victim);

    void main() override;
    void kill();
    void render() override;

  private:
    void makeBody(const Character& victim);
    void placeGfx();
    void turnAtWalls();
    bool shouldBurst();
    void countWalk();
    void showWalkFrame();
    void bleed();
};
