#include "ui/menu/IconButton.h"

Game* IconButton::game = nullptr;
TouchButton::Hook IconButton::addListeners;
TouchButton::Hook IconButton::removeListeners;
