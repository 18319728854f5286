#include "ui/menu/MissileButton.h"

Game* MissileButton::game = nullptr;
TouchButton::Hook MissileButton::addListeners;
TouchButton::Hook MissileButton::removeListeners;
