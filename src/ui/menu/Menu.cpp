#include "ui/menu/Menu.h"

Game* Menu::game = nullptr;
int Menu::moveDelay = 4;
