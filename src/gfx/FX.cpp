#include "gfx/FX.h"

Game* FX::game = nullptr;
Renderer* FX::renderer = nullptr;
