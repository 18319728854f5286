#pragma once
// An assembled level as canonical text: tile ids as numbers, placed objects by their kind
// and their own arguments, so two builds compare equal when they placed the same things,
// whatever objects they are.
#include <sstream>
#include <string>

#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Chest.h"
#include "engine/Critter.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "engine/Torch.h"
#include "engine/Trap.h"
#include "engine/Writing.h"
#include "level/Map.h"

namespace leveltext {

inline std::string describe(const Entity& e) {
    const std::string n = std::to_string(e.name);
    if (auto* p = dynamic_cast<const Portal*>(&e))
        return "portal" + std::to_string(p->type) + "," + std::to_string(p->targetLevel) + "," +
               std::to_string(p->targetType);
    if (auto* i = dynamic_cast<const Item*>(&e))
        return "item" + n + "," + std::to_string(i->type) + "," + std::to_string(i->level);
    if (auto* w = dynamic_cast<const Writing*>(&e))
        return "writing" + std::to_string(w->level) + "," + std::to_string(w->index);
    if (dynamic_cast<const Gate*>(&e)) return "gate" + n;
    if (dynamic_cast<const Stone*>(&e)) return "stone" + n;
    if (dynamic_cast<const Trap*>(&e)) return "trap" + n;
    if (dynamic_cast<const Altar*>(&e)) return "altar";
    if (dynamic_cast<const Torch*>(&e)) return "torch";
    if (dynamic_cast<const ChaosWall*>(&e)) return "chaoswall";
    if (dynamic_cast<const Critter*>(&e)) return "critter" + n;
    if (dynamic_cast<const Chest*>(&e)) return "chest";
    if (dynamic_cast<const Monster*>(&e)) return "monster" + n;
    return "entity" + n;
}

inline std::string cell(const MapCell& c) {
    std::string out;
    for (const MapCell::Thing& t : c.things()) {
        if (!out.empty()) out += '+';
        if (const int* id = std::get_if<int>(&t))
            out += std::to_string(*id);
        else
            out += describe(*std::get<std::shared_ptr<Entity>>(t));
    }
    return c.isList() ? "[" + out + "]" : out;
}

// The cells that hold something, as "x,y:thing", in row order.
inline std::string layer(const Map::TileGrid& g) {
    std::ostringstream s;
    for (size_t y = 0; y < g.size(); ++y)
        for (size_t x = 0; x < g[y].size(); ++x)
            if (!g[y][x].empty())
                s << (s.tellp() ? " " : "") << x << ',' << y << ':' << cell(g[y][x]);
    return s.str();
}

// Every layer of the level, one a line.
inline std::string layers(const Map& m) {
    std::string out;
    for (const Map::TileGrid& g : m.layers)
        out += layer(g) + "\n";
    return out;
}

} // namespace leveltext
