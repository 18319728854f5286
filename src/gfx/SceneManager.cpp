#include "gfx/SceneManager.h"

Game* SceneManager::game = nullptr;
Renderer* SceneManager::renderer = nullptr;

// Scenery arrives with the special levels; until then no level has any.
std::shared_ptr<SceneManager> SceneManager::getSceneManager(int, int) {
    return nullptr;
}
