#include "gfx/Lightning.h"

Game* Lightning::game = nullptr;
