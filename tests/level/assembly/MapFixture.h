#pragma once
// Building levels without a running game: the stand-in plan is swapped for one the test
// controls, and every static the level model touches is put back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "engine/MapTileConverter.h"
#include "engine/Stone.h"
#include "engine/Trap.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "level/assembly/LevelText.h"
#include "util/Rng.h"

// A plan with fixed answers that writes down every question it is asked, in order.
struct RecordingPlan {
    uint32_t seed = 1234567u;
    int traps = 0;
    int secrets = 0;
    int altars = 0;
    bool cleared = false;
    std::function<int(int)> zoneOf = [](int) { return Map::DUNGEONS; };
    // The stored portal records every level is given (a list).
    Amf3Value portals = Amf3Value::array();
    std::vector<std::string> log;
    // The state of Map::random when the traps counter was asked.
    std::vector<uint32_t> stateAtTraps;
    // The stored content every level is given to place; none unless set.
    std::optional<Content::LevelRecords> records;

    Map::Plan plan() {
        return {[this](int l, int t) {
                    log.push_back("seed " + std::to_string(l) + " " + std::to_string(t));
                    return seed;
                },
                [this](int l) {
                    log.push_back("zone " + std::to_string(l));
                    return zoneOf(l);
                },
                [this](int l, int t) {
                    log.push_back("traps " + std::to_string(l) + " " + std::to_string(t));
                    stateAtTraps.push_back(Map::random.r);
                    return traps;
                },
                [this](int l, int t) {
                    log.push_back("secrets " + std::to_string(l) + " " + std::to_string(t));
                    return secrets;
                },
                [this](int l, int t) {
                    log.push_back("cleared " + std::to_string(l) + " " + std::to_string(t));
                    return cleared;
                },
                [this](int l, int t) {
                    log.push_back("portals " + std::to_string(l) + " " + std::to_string(t));
                    return portals;
                },
                [this](int l, int t) {
                    log.push_back("altars " + std::to_string(l) + " " + std::to_string(t));
                    return altars;
                },
                records ? std::function<int(Map&)>([this](Map& m) {
                    log.push_back("populate " + std::to_string(m.level) + " " +
                                  std::to_string(m.type));
                    return Content::placeLevelRecords(*records, m.type, m.level, *m.bitmap,
                                                      m.layers, Map::random)
                        .count;
                })
                        : nullptr};
    }
    bool asked(const std::string& prefix) const {
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// A root-object fixture whose level model asks the recording plan while it has no run.
template <class Base> class WithStandInPlan : public Base {
  protected:
    void SetUp() override {
        savedPlan = Map::plan;
        Base::SetUp();
        Map::plan = standIn.plan();
    }
    void TearDown() override {
        Base::TearDown();
        Map::plan = savedPlan;
    }
    RecordingPlan standIn;
    Map::Plan savedPlan;
};

// The layout's pixels, row after row.
inline std::vector<uint32_t> pixelsOf(const BitmapData& b) {
    return std::vector<uint32_t>(b.data(), b.data() + static_cast<size_t>(b.width()) * b.height());
}

inline int countCode(const BitmapData& b, uint32_t code) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += b.getPixel32(x, y) == code;
    return n;
}

// The three layers as text, each decor piece that the general generator picks shown as
// the first piece of its set: two builds of one level compare equal.
inline std::string layersText(const Map& m) {
    using M = MapTileConverter;
    auto first = [](int id) {
        const std::pair<int, int> sets[] = {{M::CRACK1, 3},
                                            {M::STALAGMITE1, 4},
                                            {M::STALAGTITE1, 4},
                                            {M::GROWTH1, 6},
                                            {M::GROWTH1 + 6, 6}};
        for (auto [base, n] : sets)
            if (id >= base && id < base + n) return base;
        return id;
    };
    std::string out;
    for (const Map::TileGrid& g : m.layers) {
        Map::TileGrid shown = g;
        for (auto& row : shown)
            for (MapCell& cell : row)
                if (!cell.isList() && cell.id()) cell = first(cell.id());
        out += leveltext::layer(shown) + "\n--\n";
    }
    return out;
}

// The things of the entity layer that count toward clearing the level: traps, pits
// included, and secret walls; with `content`, the placed monsters, chests and quest gems too.
inline int countHazards(const Map& m, bool content = true) {
    int n = 0;
    for (const auto& row : m.layers[Map::ENTITIES])
        for (const MapCell& cell : row)
            for (const MapCell::Thing& v : cell.things()) {
                const auto* e = std::get_if<std::shared_ptr<Entity>>(&v);
                if (!e) continue;
                if (dynamic_cast<const Trap*>(e->get())) ++n;
                const auto* s = dynamic_cast<const Stone*>(e->get());
                if (s && s->name == Stone::SECRET_WALL) ++n;
                // The areas' chest and loose items count for nothing.
                if (!content || m.type == Map::AREA) continue;
                const auto* gem = dynamic_cast<const Item*>(e->get());
                if (dynamic_cast<const Monster*>(e->get()) ||
                    dynamic_cast<const Chest*>(e->get()) || (gem && gem->type == Item::QUEST_GEM))
                    ++n;
            }
    return n;
}

// Whether a critter at a cell has its hold: rats stand on rock or a ledge, cogs cling to
// any side, the others hang from a ceiling that is no pit.
inline bool critterHasHold(const Map& m, int x, int y, int id) {
    using M = MapTileConverter;
    auto wall = [&](int cx, int cy) {
        return cx >= 0 && cy >= 0 && cx < m.width && cy < m.height &&
               m.getValue(cx, cy, Map::BLOCKS) == M::WALL;
    };
    const BitmapData& layout = m.bitmap->bitmapData;
    const bool hangs = wall(x, y - 1) && layout.getPixel32(x, y - 1) != MapBitmap::PIT;
    const uint32_t under = layout.getPixel32(x, y + 1);
    if (id == M::RAT || id == M::COG_RAT)
        return under == MapBitmap::LEDGE || under == MapBitmap::LADDER_LEDGE || wall(x, y + 1);
    if (id == M::COG) return hangs || wall(x, y + 1) || wall(x - 1, y) || wall(x + 1, y);
    return hangs;
}

class MapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPlan = Map::plan;
        savedRandom = Map::random;
        savedGame = Map::game;
        savedSelection = Map::testBedSelection;
        savedTrace = Game::trace;
        Game::trace = [this](const std::string& line) { traces.push_back(line); };
        Map::game = nullptr;
        Map::random = Rng(99);
        // Gates and stones are characters: the race table makes them.
        if (Character::stats.is_null()) Character::decodeStats();
    }
    void TearDown() override {
        Map::plan = savedPlan;
        Map::random = savedRandom;
        Map::game = savedGame;
        Map::testBedSelection = savedSelection;
        Game::trace = savedTrace;
    }

    // Installs the recording plan as the stand-in.
    void use(RecordingPlan& p) { Map::plan = p.plan(); }

    // The developer trace lines written so far.
    std::vector<std::string> traces;

  private:
    Map::Plan savedPlan;
    Rng savedRandom{1};
    Game* savedGame = nullptr;
    int savedSelection = 0;
    std::function<void(const std::string&)> savedTrace;
};
