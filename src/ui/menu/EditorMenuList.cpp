#include "ui/menu/EditorMenuList.h"

Game* EditorMenuList::game = nullptr;
Renderer* EditorMenuList::renderer = nullptr;
