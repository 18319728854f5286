#pragma once
#include <memory>

class Game;
class Renderer;

// The scenery of the special levels; none exists for ordinary ones. Not built yet: no level
// has any.
class SceneManager {
  public:
    static Game* game;
    static Renderer* renderer;
    static std::shared_ptr<SceneManager> getSceneManager(int level, int type);
    virtual ~SceneManager() = default;
};
