#pragma once
// A small level drawn as text with everything traps, chaos walls and critters touch: the
// collision world, the layout (for ladder tops and the path graphs), the tile layers and
// their live window, block and background pictures, the minimap, and a bodied rogue. Frames
// are stepped as the root loop steps them; draws of the play generator can be scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "ai/BrainFixture.h"
#include "engine/ChaosWall.h"
#include "engine/Character.h"
#include "engine/ConsoleLines.h"
#include "engine/MapTileManager.h"
#include "engine/MissileCreator.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "phys/PhysFixture.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "sound/SoundQueue.h"
#include "sound/SoundTable.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"

namespace features {

// The rogue, with her experience written down.
class Rogue : public Player {
  public:
    std::vector<double> gains;
    void addXP(double n) override { gains.push_back(n); }
};

// Keeps what would have flown.
class Launches : public MissileCreator {
  public:
    std::vector<MissileLaunch> made;
    void create(const MissileLaunch& launch) override { made.push_back(launch); }
};

// Draws of the play generator below or at least p.
inline Draw below(double p) {
    return {0, p};
}
inline Draw atLeast(double p) {
    return {p, 1};
}

constexpr uint32_t WALL_COL = 0xFF445566;
constexpr uint32_t BACK_COL = 0xFF112233;

// A closed room twelve tiles wide and four high.
inline const std::vector<std::string> SMALL_ROOM = {
    "##############", //
    "#............#", //
    "#............#", //
    "#............#", //
    "#............#", //
    "##############", //
};

class LevelFeatures : public BrainFixture {
  protected:
    std::shared_ptr<Rogue> rogue;
    std::shared_ptr<Launches> launches = std::make_shared<Launches>();
    std::shared_ptr<MapTileManager::StoredLayers> stored;
    std::vector<std::shared_ptr<Character>> cast;
    // Every sound the frames asked for must be one the game registers.
    std::set<std::string> unregistered;

    void configure() override { Game::ONLINE = false; }
    void SetUp() override {
        BrainFixture::SetUp();
        if (!Game::renderer->bitmap) Game::renderer->createRenderLayers(nullptr);
        if (!game->console) game->console = std::make_shared<Console>();
        if (Content::xpTable.empty()) Content plan;
        Brain::initCharacterLists();
        MissileCreator::installed = launches;
        game->console->print("");
    }
    void TearDown() override {
        noteUnregisteredSounds();
        EXPECT_TRUE(unregistered.empty())
            << "a sound asked for that the table lacks: " << *unregistered.begin();
        MissileCreator::installed = nullptr;
        cast.clear();
        rogue.reset();
        game->player.reset();
        game->chaosWalls.clear();
        game->entities.clear();
        BrainFixture::TearDown();
    }

    // The level in play: its world, layout, layers, pictures and minimap.
    void level(std::vector<std::string> rows, int zone = Map::DUNGEONS, int number = 5,
               int type = Map::MAIN_DUNGEON) {
        // a fresh rogue for the new world; no light map until a test wants one
        rogue.reset();
        game->player.reset();
        cast.clear();
        game->lightMap.reset();
        BrainFixture::level(std::move(rows));
        const int h = int(text.size()), w = int(text[0].size());
        game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
        Map& map = *game->map;
        map.level = number;
        map.type = type;
        map.zone = zone;
        map.width = w;
        map.height = h;
        map.completionCount = map.completionTotal = 10;
        map.cleared = false;
        map.bitmap->bitmapData = BitmapData(w, h, true, MapBitmap::WALL);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map.bitmap->bitmapData.setPixel32(x, y, codeOf(text[size_t(y)][size_t(x)]));
        stored = std::make_shared<MapTileManager::StoredLayers>(
            3, MapTileManager::Grid(size_t(h), std::vector<MapCell>(size_t(w))));
        game->mapTileManager = std::make_shared<MapTileManager>(
            game.get(), std::make_shared<Sprite>(), 16, w, h, Game::WIDTH, Game::HEIGHT);
        game->mapTileManager->setLayers(stored);
        game->mapTileManager->init(w / 2, h / 2);
        ChaosWall::init(w, h);
        paintPictures();
        game->miniMap =
            std::make_shared<MiniMap>(game->world->map, game.get(), Game::renderer.get());
        game->chaosWalls.clear();
        game->entities.clear();
    }
    // Walls in one colour over a background of another.
    void paintPictures() {
        const int h = int(text.size()), w = int(text[0].size());
        auto back = std::make_shared<BitmapData>(w * 16, h * 16, true, BACK_COL);
        auto blocks = std::make_shared<BitmapData>(w * 16, h * 16, true, BACK_COL);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (text[size_t(y)][size_t(x)] == '#')
                    blocks->fillRect(Rectangle(x * 16, y * 16, 16, 16), WALL_COL);
        Game::renderer->backBitmapData = back;
        Game::renderer->blockBitmapData = blocks;
    }
    uint32_t blockPixel(int x, int y) const {
        return Game::renderer->blockBitmapData->getPixel32(x * 16 + 8, y * 16 + 8);
    }
    int32_t cell(int x, int y) const { return game->world->map[size_t(y)][size_t(x)]; }

    // A character body standing on tile (x, y), as the brains' fixture makes one.
    static std::shared_ptr<Collider> bodyFor(Character& c, int type, double centreX, double bottom,
                                             double width = 8) {
        int32_t props = Collider::CHARACTER | Collider::SOLID;
        props |= type == Character::PLAYER   ? Collider::PLAYER
                 : type == Character::MINION ? Collider::MINION
                                             : Collider::MONSTER;
        auto body = std::make_shared<Collider>(centreX - width / 2, bottom - 14, width, 14, 16,
                                               props, Collider::CORPSE | Collider::ITEM);
        body->userData = std::weak_ptr<Entity>(c.shared_from_this());
        return body;
    }
    void placeRogue(int x, int y, double offsetX = 0) {
        if (!rogue) {
            rogue = std::make_shared<Rogue>();
            rogue->name = Character::ROGUE;
            rogue->type = Character::PLAYER;
            game->player = rogue;
            rogue->collider = bodyFor(*rogue, Character::PLAYER, 0, 0);
            game->world->restoreCollider(rogue->collider);
        }
        moveBody(*rogue->collider, (x + 0.5) * 16 + offsetX, (y + 1) * 16.0);
        refresh(*rogue);
    }
    // A character on tile (x, y) that the frames keep refreshing.
    std::shared_ptr<Character> add(int race, int type, int x, int y) {
        cast.push_back(spawn(race, type, x, y));
        return cast.back();
    }
    static void moveBody(Collider& body, double centreX, double bottom) {
        body.divorce();
        body.x = centreX - body.width / 2;
        body.y = bottom - body.height;
        body.vx = body.vy = 0;
        body.awake = Collider::AWAKE_DELAY;
    }
    // An object of the level in its cell and live, as the window makes it.
    void goLive(const std::shared_ptr<Entity>& e) {
        game->mapTileManager->addTile(e, e->mapX, e->mapY, MapTileManager::ENTITY_LAYER);
        if (e->addToEntities) game->entities.push_back(e);
    }

    template <typename T> static void walk(std::vector<std::shared_ptr<T>>& list) {
        for (size_t i = list.size(); i-- > 0;) {
            if (i >= list.size()) continue;
            auto m = list[i];
            if (!m || !m->active)
                list.erase(list.begin() + std::ptrdiff_t(i));
            else if (m->callMain || std::is_same_v<T, ChaosWall>)
                m->main();
        }
    }
    // The root loop's order: physics, chaos walls, tiles, the rogue, then the level's objects.
    void frame() {
        game->world->main();
        walk(game->chaosWalls);
        if (rogue) refresh(*rogue);
        for (auto& c : cast)
            if (c->active) refresh(*c);
        walk(game->entities);
        ++game->frameCount;
        noteUnregisteredSounds();
    }
    void noteUnregisteredSounds() {
        const auto& queued = game->soundQueue->sounds;
        for (size_t i = 0; i < queued.size(); ++i) {
            const std::string& name = queued.at(i).name;
            const auto& rows = SoundTable::rows();
            const bool known = std::any_of(
                rows.begin(), rows.end(), [&](const SoundTable::Row& r) { return name == r.name; });
            if (!known) unregistered.insert(name);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    std::vector<std::string> lines(int n) const { return consoleLines(*game->console, n); }
    // How many of the last n console lines read exactly `line`.
    int countLines(const std::string& line, int n = 30) const {
        int k = 0;
        for (const auto& l : lines(n))
            k += l == line;
        return k;
    }
};

} // namespace features
