#pragma once
#include "engine/MissileCreator.h"

class Game;

// The creator the game installs: every launch becomes a flying missile. Installing it also
// lets rune effects set off blasts.
class MissileFactory : public MissileCreator {
  public:
    void create(const MissileLaunch& launch) override;

    // With a game: missiles fly and effects can blast; without one both are taken away.
    static void install(Game* game);
};
