#pragma once
// Play driven by the keys a player presses, on the headless host, through the app as it starts:
// the fixture reads the screen (where the rogue stands, the walls, ledges and ladders, the
// stairs, the monsters) to choose the next key, and sets nothing in the game but by a key.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Game.h"
#include "Main.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "geom/Tile.h"
#include "gfx/PNGEncoder.h"
#include "host/headless/HeadlessHost.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/App.h"
#include "runtime/FileDialog.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/TitleMenu.h"

namespace keyplay {

struct Spot {
    int x, y;
    bool operator<(const Spot& o) const { return y != o.y ? y < o.y : x < o.x; }
    bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
};

// The moves a player sees the rogue can make from a tile: walking off to either side (and
// falling to the next floor), climbing a ladder and dropping through a ledge.
class Route {
  public:
    explicit Route(const std::vector<std::vector<int32_t>>& cells) : cells(cells) {}

    // The key that takes the rogue one step nearer the goal; 0 when she is there or no way
    // is seen.
    int firstKey(Spot from, Spot goal) const {
        std::map<Spot, int> firstKeyOf;
        std::deque<Spot> open{from};
        firstKeyOf[from] = 0;
        while (!open.empty()) {
            const Spot at = open.front();
            open.pop_front();
            if (at == goal) return firstKeyOf[at];
            for (const auto& [key, next] : moves(at)) {
                if (firstKeyOf.count(next)) continue;
                firstKeyOf[next] = at == from ? key : firstKeyOf[at];
                open.push_back(next);
            }
        }
        return 0;
    }

  private:
    const std::vector<std::vector<int32_t>>& cells;

    bool has(int x, int y, int32_t bits) const {
        if (y < 0 || y >= int(cells.size()) || x < 0 || x >= int(cells[0].size())) return true;
        return cells[size_t(y)][size_t(x)] & bits;
    }
    bool wall(int x, int y) const { return has(x, y, Collider::WALL); }
    bool ladder(int x, int y) const {
        return !wall(x, y) && has(x, y, Collider::LADDER) && y < int(cells.size());
    }
    Spot fall(int x, int y) const {
        while (!has(x, y + 1, Collider::WALL | Collider::LEDGE) && !ladder(x, y))
            ++y;
        return {x, y};
    }
    std::vector<std::pair<int, Spot>> moves(Spot t) const {
        std::vector<std::pair<int, Spot>> out;
        for (int side : {-1, 1})
            if (!wall(t.x + side, t.y))
                out.push_back({side < 0 ? Key::LEFT : Key::RIGHT, fall(t.x + side, t.y)});
        if (ladder(t.x, t.y) && !wall(t.x, t.y - 1)) out.push_back({Key::UP, {t.x, t.y - 1}});
        if (has(t.x, t.y + 1, Collider::LEDGE) || (ladder(t.x, t.y) && !wall(t.x, t.y + 1))) {
            const Spot below{t.x, t.y + 1};
            out.push_back({Key::DOWN, ladder(below.x, below.y) ? below : fall(below.x, below.y)});
        }
        return out;
    }
};

} // namespace keyplay

class KeyPlayerRun : public ::testing::Test {
  protected:
    using Spot = keyplay::Spot;
    using Route = keyplay::Route;

    ScratchDataDir scratch{"run"};
    HeadlessHost host;
    std::unique_ptr<App> app;
    std::unique_ptr<Main> entry;
    bool savedMobile = Game::MOBILE;
    bool savedOnline = Game::ONLINE;
    int held = 0;
    static constexpr uint32_t PLAY_SEED = 2027;

    void SetUp() override {
        Game::ONLINE = true;
        UserData::disabled = false;
        Key::resetForTests();
        Game::trace = nullptr;
        FileDialog::headlessFolder = scratch.path + "/files";
        // Play draws from a generator the clock seeds; pinned, a run replays blow for blow.
        Game::PLAY_SEED = PLAY_SEED;
        app = std::make_unique<App>(host);
        entry = std::make_unique<Main>(*app->stage, false);
        host.record = false;
        host.focusIn();
        steps(5);
    }
    void TearDown() override {
        entry.reset();
        app.reset();
        FileDialog::headlessFolder.clear();
        Game::PLAY_SEED = 0;
        Game::MOBILE = savedMobile;
        Game::ONLINE = savedOnline;
        Key::resetForTests();
    }

    Game& game() { return *entry->game; }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            app->step();
        FileDialog::poll();
    }
    void tap(int code) {
        host.keyDown(code);
        steps(2);
        host.keyUp(code);
        steps(12);
    }
    int menuKey() const { return Key::custom[Game::MENU_KEY]; }
    // Holds one key (releasing the one held before), as a player keeps a key down.
    void hold(int code) {
        if (code == held) return;
        if (held) host.keyUp(held);
        if (code) host.keyDown(code);
        held = code;
    }
    Menu* currentMenu() { return game().menuCarousel->currentMenu.get(); }
    std::string selectedLabel() {
        auto option = currentMenu()->selectedOption();
        return option ? option->name : "";
    }
    // Moves the cursor along the open menu's list to the first entry the test wants.
    void pointAt(const std::function<bool(const std::string&)>& wanted, const std::string& what) {
        const auto& list = *currentMenu()->currentMenuList;
        int at = -1;
        for (int i = 0; i < int(list.options.size()) && at < 0; ++i)
            if (wanted(list.options[size_t(i)]->name)) at = i;
        ASSERT_GE(at, 0) << "no \"" << what << "\" on the screen";
        for (int i = 0; i < 40 && list.selection != at; ++i)
            tap(list.selection < at ? Key::DOWN : Key::UP);
        ASSERT_EQ(list.selection, at) << what;
    }
    void pointAt(const std::string& label) {
        pointAt([&](const std::string& name) { return name == label; }, label);
    }
    // Moves the cursor to the label, then right into it.
    void chooseByKeys(const std::string& label) {
        pointAt(label);
        tap(Key::RIGHT);
    }
    // From the title: the seed typed into the options, then a new game in the action mode.
    void startRun(const std::string& seed) {
        tap(menuKey());
        ASSERT_EQ(currentMenu(), static_cast<Menu*>(game().titleMenu.get()));
        EXPECT_EQ(selectedLabel(), "new game");
        chooseByKeys("options");
        chooseByKeys("rng seed");
        chooseByKeys("set rng seed");
        type(seed);
        tap(Key::LEFT);
        tap(Key::LEFT);
        chooseByKeys("new game");
        chooseByKeys("action rpg");
        waitForPlay();
    }
    void type(const std::string& digits) {
        for (char c : digits)
            tap(int(c));
        tap(Key::ENTER);
    }
    bool playing() { return game().state == Game::GAME && game().player; }
    // Waits through the level's opening (its name fading, the instructions the first time).
    void waitForPlay() {
        for (int i = 0; i < 300 && !playing(); ++i) {
            if (game().state == Game::INSTRUCTIONS) tap(menuKey());
            steps(1);
        }
    }
    Spot rogueTile() { return {game().player->mapX, game().player->mapY}; }
    // Off a ladder only once her feet are up in her tile: stepping aside lower down drops her
    // past the floor she meant to walk onto.
    int settled(int key) {
        const Collider& body = *game().player->collider;
        const bool side = key == Key::LEFT || key == Key::RIGHT;
        const double feet = body.y + body.height, floor = (rogueTile().y + 1) * double(Tile::SCALE);
        return side && body.state == Collider::HOVER && feet > floor + 0.01 ? Key::UP : key;
    }

    // Walks to the goal by the arrow keys, planning afresh every frame from what is seen.
    bool walkTo(const std::function<std::optional<Spot>()>& goal, int frames) {
        for (int i = 0; i < frames && playing(); ++i) {
            const auto target = goal();
            if (!target) return false;
            if (rogueTile() == *target) {
                hold(0);
                return true;
            }
            hold(settled(Route(game().world->map).firstKey(rogueTile(), *target)));
            steps(1);
        }
        hold(0);
        return false;
    }
    std::optional<Spot> stairsDown() {
        for (const auto& p : game().portals)
            if (p->type == Portal::STAIRS && p->targetLevel > game().map->level)
                return Spot{int(p->rect.x) / Tile::SCALE, int(p->rect.y) / Tile::SCALE};
        return std::nullopt;
    }
    bool dead() { return currentMenu() == game().deathMenu.get(); }
    // A file she saved, as the headless file dialog wrote it.
    std::string savedFile(const std::string& name) {
        std::ifstream in(scratch.path + "/files/" + name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // With VESSAMINE_RUN_PNG_DIR set, the frame on the screen is kept there under the name.
    void keepPicture(const std::string& name) {
        const char* folder = std::getenv("VESSAMINE_RUN_PNG_DIR");
        if (!folder) return;
        const auto bytes = PNGEncoder::encode(host.lastFrame);
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Walks onto the stairs down, presses down, agrees to leave and waits for the next level;
    // false when she did not get there.
    bool descend() {
        const int from = game().map->level;
        if (!walkTo([&] { return stairsDown(); }, 30 * 90)) return false;
        for (int i = 0; i < 10 && !Game::dialog && playing(); ++i)
            tap(Key::DOWN);
        if (!Game::dialog || Game::dialog->titleBox->text() != "exit level") return false;
        tap(Key::RIGHT);
        for (int i = 0; i < 300 && !dead() && !(playing() && game().map->level != from); ++i)
            steps(1);
        waitForPlay();
        return playing() && game().map->level == from + 1;
    }
    std::optional<Spot> nearestMonster() {
        std::optional<Spot> best;
        int bestDistance = 1 << 30;
        for (const auto& e : game().entities) {
            auto m = std::dynamic_pointer_cast<Monster>(e);
            if (!m || !m->active || m->health <= 0) continue;
            const int d = std::abs(m->mapX - rogueTile().x) + std::abs(m->mapY - rogueTile().y);
            if (d < bestDistance) best = Spot{m->mapX, m->mapY}, bestDistance = d;
        }
        return best;
    }
};
