#pragma once
// One closed room over a solid floor (row 5) for the features the rogue works by holding up:
// the level's objects in the item walk, stepped after the root loop's other lists.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/LevelFeatureFixture.h"

namespace features {

inline const std::vector<std::string> ROOM = {
    "####################", //
    "#..................#", //
    "#..................#", //
    "#..................#", //
    "#..................#", //
    "####################", //
};

// The console shows its lines in capitals.
inline std::string upper(std::string s) {
    for (char& ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

class FeatureRoom : public LevelFeatures {
  protected:
    void TearDown() override {
        game->items.clear();
        LevelFeatures::TearDown();
    }
    // A fresh room with the rogue on tile (x, 4).
    void room(int x, int zone = Map::DUNGEONS, int number = 5) {
        game->items.clear();
        level(ROOM, zone, number);
        placeRogue(x, 4);
        rogue->nameStr = "rogue";
        rogue->level = 5;
    }
    // Live in its cell and in the item walk, as the live window makes it.
    void liveItem(const std::shared_ptr<Entity>& e) {
        game->mapTileManager->addTile(e, e->mapX, e->mapY, MapTileManager::ENTITY_LAYER);
        game->items.push_back(e);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
            walk(game->items);
        }
    }
    // Holds up for one frame.
    void holdUp() {
        rogue->actions = Character::UP;
        step(1);
        rogue->actions = 0;
    }
    void clearConsole() {
        for (int i = 0; i < 30; ++i)
            game->console->print("");
    }
};

} // namespace features
