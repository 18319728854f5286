#pragma once
#include <memory>
#include <string>

class Game;
class Renderer;
class DisplayObject;

// The base of every world object: live flag, tile position and parking in its cell. Parking
// and drawing are not built yet: a removed object only stops being live.
class Entity : public std::enable_shared_from_this<Entity> {
  public:
    static Game* game;
    static Renderer* renderer;
    static int entityCount;

    std::shared_ptr<DisplayObject> gfx;
    bool active = true;
    bool addToEntities = true;
    bool callMain = false;
    int name = 0;
    int light = 0;
    std::string tileId;
    bool free = false;
    int mapX = 0;
    int mapY = 0;
    int mapZ = 2;
    int initX = 0;
    int initY = 0;
    int entityNum = 0;

    explicit Entity(std::shared_ptr<DisplayObject> gfx = nullptr, bool free = false,
                    bool addToEntities = true);
    virtual ~Entity() = default;

    // Joins game.entities when addToEntities is set; separate from the constructor
    // because shared_from_this is not usable there.
    void addToGame();

    virtual void main() {}
    virtual void render() {}
    virtual void unpause() {}
    virtual void remove();
    virtual std::string nameToString() const { return "none"; }
};
