#pragma once
// What of the level in play may not outlive it: the map, its collision world and every
// object of its lists and its parked cells, held weakly. After a frame that changed the
// level (a portal, the stairs, a death and a new game, a quit to the title), everything the
// watch took before it must be gone, save what rightly went with her: objects that stand in
// the new level's lists and the items she carries.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Game.h"
#include "engine/ChaosWall.h"
#include "engine/Entity.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/Torch.h"
#include "level/Map.h"
#include "level/MapCell.h"
#include "phys/CollisionWorld.h"

class LevelWatch {
  public:
    // The parked cells are many: they are read every this many frames.
    static constexpr int CELL_EVERY = 15;

    // Takes the level in play; call after every frame. Returns what survived when the frame
    // changed the level, one line each, and nothing otherwise.
    std::vector<std::string> after(const Game& game) {
        // A new map may take the old one's address: a map that is gone was left all the same.
        const bool changed = game.map.get() != map_ || (map_ && mapRef_.expired());
        std::vector<std::string> survivors;
        if (changed) {
            survivors = leftAlive(game);
            if (map_) ++changes;
        }
        take(game, changed);
        return survivors;
    }

    // Levels left so far.
    int changes = 0;

  private:
    const Map* map_ = nullptr;
    std::weak_ptr<Map> mapRef_;
    std::weak_ptr<CollisionWorld> world_;
    std::vector<std::weak_ptr<Entity>> listed_, parked_;
    int frame_ = 0;

    void take(const Game& game, bool changed) {
        ++frame_;
        map_ = game.map.get();
        mapRef_ = game.map;
        world_ = game.world;
        listed_.clear();
        auto keep = [&](const std::shared_ptr<Entity>& e) {
            if (e && e != game.player && e != game.minion) listed_.push_back(e);
        };
        for (const auto& e : game.entities)
            keep(e);
        for (const auto& e : game.items)
            keep(e);
        keepAll(game.portals, keep);
        keepAll(game.torches, keep);
        keepAll(game.chaosWalls, keep);
        keepAll(game.explosions, keep);
        if (changed || frame_ % CELL_EVERY == 0) takeCells(game);
    }

    template <class List, class Keep> static void keepAll(const List& list, const Keep& keep) {
        for (const auto& e : list)
            keep(std::static_pointer_cast<Entity>(e));
    }

    void takeCells(const Game& game) {
        parked_.clear();
        if (!game.map || !game.mapTileManager || !game.mapTileManager->mapLayers) return;
        for (const auto& row : (*game.mapTileManager->mapLayers)[Map::ENTITIES])
            for (const MapCell& cell : row)
                for (const MapCell::Thing& thing : cell.things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&thing))
                        if (*e) parked_.push_back(*e);
    }

    static bool wentWithHer(const Game& game, const std::shared_ptr<Entity>& e) {
        if (e == game.player || e == game.minion) return true;
        if (const auto* item = dynamic_cast<const Item*>(e.get()))
            if (item->location == Item::INVENTORY || item->location == Item::EQUIPPED) return true;
        for (const auto* list : {&game.entities, &game.items})
            for (const auto& other : *list)
                if (other == e) return true;
        for (const auto& p : game.portals)
            if (p == e) return true;
        return false;
    }

    std::vector<std::string> leftAlive(const Game& game) const {
        std::vector<std::string> out;
        if (!map_) return out;
        if (!mapRef_.expired()) out.push_back("the map");
        if (!world_.expired()) out.push_back("the collision world");
        for (const auto* list : {&listed_, &parked_})
            for (const auto& w : *list)
                if (const auto e = w.lock(); e && !wentWithHer(game, e))
                    out.push_back(std::string(typeid(*e).name()) + " at " +
                                  std::to_string(e->mapX) + "," + std::to_string(e->mapY));
        return out;
    }
};
