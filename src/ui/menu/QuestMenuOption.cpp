#include "ui/menu/QuestMenuOption.h"

Game* QuestMenuOption::game = nullptr;
