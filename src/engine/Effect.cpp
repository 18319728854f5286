#include "engine/Effect.h"

Game* Effect::game = nullptr;
Renderer* Effect::renderer = nullptr;
std::set<int> Effect::BANNED_RANDOM_ENCHANTMENTS;
