#include "gfx/LightMap.h"

Game* LightMap::game = nullptr;
Renderer* LightMap::renderer = nullptr;
