#include "engine/Player.h"

#include "ai/PlayerBrain.h"

int Player::previousLevel = 0;
int Player::previousPortalType = 0;
int Player::previousMapType = 2;

Player::Player() : brain(std::make_shared<PlayerBrain>()) {
    type = PLAYER;
    name = ROGUE;
    addToEntities = false;
    free = true;
}
