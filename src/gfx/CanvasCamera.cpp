#include "gfx/CanvasCamera.h"

int CanvasCamera::INTERFACE_BORDER_SIDES = 0;
