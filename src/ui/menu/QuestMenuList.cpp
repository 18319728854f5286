#include "ui/menu/QuestMenuList.h"

Game* QuestMenuList::game = nullptr;
