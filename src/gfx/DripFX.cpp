#include "gfx/DripFX.h"

int DripFX::IGNORE_PROPERTIES = 0;
