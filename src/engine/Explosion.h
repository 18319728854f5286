#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "runtime/Rectangle.h"

class Character;
class Collider;
class Item;

// One tile of a blast. A blast floods outward from where it is set off, one tile step at a
// time through faces that let it through; every tile of it shares one id, hurts whoever stands
// in it when it is made, pushes its open neighbours outward for a few frames, makes the next
// ring on its ninth step and draws a burst.
class Explosion : public Entity {
  public:
    static constexpr int EXPAND_SPAWN = 8;
    static constexpr int EXPAND_TOTAL_FRAMES = 11;
    static constexpr int EXPAND_SPEED = 2;
    static constexpr int UP = 1;
    static constexpr int RIGHT = 2;
    static constexpr int DOWN = 4;
    static constexpr int LEFT = 8;
    // The blast sounds share the smite's group, so one frame sounds as one of them.
    static inline const std::string SOUND_KEY = "smite";
    static constexpr double SOUND_VOLUME = 10;
    static constexpr int DEBRIS_PIECES = 20;
    static constexpr double DEBRIS_SPEED = 5;
    static constexpr double SHAKE = 5;

    // Which blast last made each tile this visit, [row][column]; 0 where none has been.
    static std::vector<std::vector<int>> map;
    static int mapWidth;
    static int mapHeight;
    // The next blast id: never reset, so ids stay unique for the life of the process.
    static int idCount;
    static void initMap(int width, int height);

    int id = 0;
    double damage = 0;
    std::weak_ptr<Character> sender;
    std::shared_ptr<Item> item;
    int ignore = 0;
    // Tile steps the blast may still spread from here: 0 neither pushes nor spreads.
    int count = 0;
    int dirs = 0;
    int expandFrame = 0;

    // Makes one tile and does all of its immediate work: claim, directions, hits (nested
    // blasts resolved before the next victim), listing, shake and sound. Id 0 starts a blast.
    static std::shared_ptr<Explosion> create(int id, int mapX, int mapY, int delay, double damage,
                                             const std::shared_ptr<Character>& sender = nullptr,
                                             const std::shared_ptr<Item>& item = nullptr,
                                             int ignore = 0);

    void main() override;
    void render() override;

    Explosion() : Entity(nullptr, true, false) { callMain = true; }

  private:
    static Rectangle tileRect;
    static Rectangle squareRect;

    // The steps of making a tile.
    void takeId(int givenId);
    void claim(int delay);
    void openDirections();
    void hitCharacters();
    void hit(Character& victim);
    double leechFrom(const Character& victim, double hit) const;
    void announce();
    // The steps of a frame.
    void pushNeighbours();
    void spread();
    bool open(int rowStep, int columnStep, int faceBit) const;
};
