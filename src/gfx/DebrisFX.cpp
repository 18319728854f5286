#include "gfx/DebrisFX.h"

int DebrisFX::IGNORE_PROPERTIES = 0;
