/*
 * Draws the explored level at one pixel a tile, with animated markers on its features and the
 * player fixed at the centre. The map picture, bitmapData, lasts for a whole level; render copies
 * the part around the player into the window and then runs the markers over it. renderTo draws the
 * same picture and markers onto another bitmap. reveal fills in the unexplored floor and marks
 * stairs and portals. Hooks such as rogue, ping and stairsUp take the place of the game's own
 * objects when set.
 */
#include "ui/MiniMap.h"

#include "Game.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/LightMap.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "sound/SoundQueue.h"

namespace {
// A '#' becomes a pixel of the colour and other characters stay transparent. The first row sets
// the width, so there must be at least one row and the others must be no shorter.
std::shared_ptr<BitmapData> picture(const std::vector<const char*>& rows, uint32_t col) {
    int h = int(rows.size()), w = int(std::string(rows[0]).size());
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (rows[size_t(y)][x] == '#') b->setPixel32(x, y, col);
    return b;
}

// The first half of the frames shows the on colour and the rest the off colour: with 20 frames, 0
// to 9 and 10 to 19. Frames of one colour share a single picture.
std::shared_ptr<BlitClip> pulse(const std::vector<const char*>& rows, uint32_t on, uint32_t off,
                                int frames) {
    std::vector<std::shared_ptr<BitmapData>> f;
    auto a = picture(rows, on), b = picture(rows, off);
    for (int i = 0; i < frames; i++)
        f.push_back(i < frames / 2 ? a : b);
    return MinimapFX::centred(f);
}

// Turns an optional position into a list of one or none, so that reveal can loop over stairs from
// the map and from the hooks alike.
std::vector<Pixel> listOf(const std::optional<Pixel>& p) {
    return p ? std::vector<Pixel>{*p} : std::vector<Pixel>{};
}
} // namespace

// Small animations of the features; each looks like what it marks at one pixel a tile.
void MiniMap::makeBlits() {
    stairsUpBlit = pulse({"..#", ".##", "###"}, 0xFFFFFFFF, 0xFF999999, 20);
    stairsDownBlit = pulse({"#..", "##.", "###"}, 0xFFFFFFFF, 0xFF999999, 20);
    portalBlit = pulse({".#.", "#.#", ".#."}, 0xFF62AAF0, 0xFF283F98, 16);
    searchBlit = pulse({"#.#", ".#.", "#.#"}, 0xFFF6D85E, 0xFFC89024, 16);
    gateBlit = pulse({"###", "#.#", "###"}, 0xFFC68C3E, 0xFF875426, 16);
    minionBlit = MinimapFX::centred({picture({".#.", "###", ".#."}, 0xCCFFFFFF)});
    balrogBlit = MinimapFX::centred({picture({"###", "###", "###"}, 0xFFAA0000)});
    // the reveal flash: a ring that closes in on the feature
    std::vector<std::shared_ptr<BitmapData>> ring;
    // Each frame is a square outline around pixel (6, 6). Radius 6 touches rows 0 and 12, and
    // radius 1 touches rows 5 and 7, which makes six frames.
    for (int r = 6; r >= 1; r--) {
        auto b = std::make_shared<BitmapData>(13, 13, true, 0);
        for (int i = 6 - r; i <= 6 + r; i++) {
            b->setPixel32(i, 6 - r, 0xFFFFFFFF);
            b->setPixel32(i, 6 + r, 0xFFFFFFFF);
            b->setPixel32(6 - r, i, 0xFFFFFFFF);
            b->setPixel32(6 + r, i, 0xFFFFFFFF);
        }
        ring.push_back(b);
    }
    featureRevealedBlit = MinimapFX::centred(ring);
}

MiniMap::MiniMap(const PropertyMap& map, Game* g, Renderer* r)
    : game(g), renderer(r),
      window(std::make_shared<Bitmap>(std::make_shared<BitmapData>(WIDTH, HEIGHT, true, 0))),
      flashPrompt(std::make_shared<Shape>()),
      playerMark(std::make_shared<Bitmap>(std::make_shared<BitmapData>(3, 3, true, 0xFFFFFFFF))),
      border(
          std::make_shared<Bitmap>(std::make_shared<BitmapData>(WIDTH, HEIGHT, true, BORDER_COL))) {
    x = 5;
    y = 5;
    flashPrompt->graphics.beginFill(0xFFFFFF);
    flashPrompt->graphics.drawRect(0, 0, WIDTH, HEIGHT);
    flashPrompt->graphics.endFill();
    flashPrompt->visible = false;
    // The hollow centre lets the map pixel under the player show through.
    playerMark->bitmapData->setPixel32(1, 1, 0);
    playerMark->x = CENTRE_X - 1;
    playerMark->y = CENTRE_Y - 1;
    border->bitmapData->fillRect(Rectangle(1, 1, WIDTH - 2, HEIGHT - 2), 0);
    // Later children lie on top: the flash covers the map, and the player mark and border stay
    // visible over the flash.
    addChild(window);
    addChild(flashPrompt);
    addChild(playerMark);
    addChild(border);
    makeBlits();
    newMap(map);
}

// Keeps a pointer to the map, not a copy, so the map must outlive its use here. The picture starts
// fully transparent, which reveal reads as unexplored, and is at least 1 by 1 even for an empty
// map. Markers of the previous level are dropped.
void MiniMap::newMap(const PropertyMap& map) {
    blockMap = &map;
    int rows = int(map.size());
    int cols = rows ? int(map[0].size()) : 0;
    bitmapData = std::make_shared<BitmapData>(std::max(cols, 1), std::max(rows, 1), true, 0);
    fx.clear();
}

// The hook wins over the game's player. With neither there is no position, and render leaves the
// view where it was.
std::optional<MiniMap::Rogue> MiniMap::currentRogue() const {
    if (rogue) return rogue();
    Game* g = game ? game : Game::game;
    if (!g || !g->player) return std::nullopt;
    return Rogue{g->player->mapX, g->player->mapY, g->player->searchRadius};
}

std::shared_ptr<MinimapFX> MiniMap::addFX(double px, double py, std::shared_ptr<BlitClip> anim,
                                          std::optional<Point> dir, int delay, bool looped) {
    // The marker gets bare pointers to the window's bitmap and to view, so it follows later
    // changes of the view but must not be run after this map is gone.
    auto m = std::make_shared<MinimapFX>(px, py, std::move(anim), window->bitmapData.get(), &view,
                                         dir, delay, looped);
    fx.push_back(m);
    return m;
}

// Adds a looping marker. For a search reveal it also adds the ring flash on the same tile and
// makes one ping, through the hook if set or else the sound queue.
std::shared_ptr<MinimapFX> MiniMap::addFeature(int px, int py, std::shared_ptr<BlitClip> anim,
                                               bool searchReveal) {
    auto m = addFX(px, py, std::move(anim), std::nullopt, 0, true);
    if (searchReveal) {
        addFX(px, py, featureRevealedBlit);
        if (ping) {
            ping();
        } else {
            Game* g = game ? game : Game::game;
            if (g && g->soundQueue) g->soundQueue->add("ping");
        }
    }
    return m;
}

void MiniMap::stepMarkers(BitmapData* target, Rectangle* v) {
    // Going backwards lets an inactive marker be erased without skipping the next one, and markers
    // added meanwhile are left for the next pass.
    for (int i = int(fx.size()) - 1; i >= 0; i--) {
        auto m = fx[size_t(i)];
        if (!m->active) {
            fx.erase(fx.begin() + i);
            continue;
        }
        if (target) {
            // The marker is pointed at the other bitmap for one run only, then given back its own
            // target and view so that render goes on as before.
            BitmapData* ownImage = m->bitmapData;
            Rectangle* ownView = m->view;
            m->bitmapData = target;
            m->view = v;
            m->main();
            m->bitmapData = ownImage;
            m->view = ownView;
        } else {
            m->main();
        }
    }
}

void MiniMap::render() {
    auto r = currentRogue();
    if (r) {
        // Puts the player's tile at (CENTRE_X, CENTRE_Y) of the window, where the player mark
        // stands.
        view.x = r->mapX - CENTRE_X;
        view.y = r->mapY - CENTRE_Y;
    }
    BitmapData& win = *window->bitmapData;
    win.fillRect(win.rect(), WINDOW_COL);
    win.copyPixels(*bitmapData, Rectangle(view.x, view.y, WIDTH, HEIGHT), Point(), nullptr, Point(),
                   true);
    // A negative radius means no search square. Radius 2 outlines 5 by 5 tiles around the player,
    // and radius 0 is the centre pixel alone.
    if (r && r->searchRadius >= 0) {
        const int s = r->searchRadius;
        for (int i = -s; i <= s; i++) {
            win.setPixel32(CENTRE_X + i, CENTRE_Y - s, SEARCH_COL);
            win.setPixel32(CENTRE_X + i, CENTRE_Y + s, SEARCH_COL);
            win.setPixel32(CENTRE_X - s, CENTRE_Y + i, SEARCH_COL);
            win.setPixel32(CENTRE_X + s, CENTRE_Y + i, SEARCH_COL);
        }
    }
    if (flashPrompt->visible) {
        // The flash fades by one step for each render, not by time, and is hidden once its alpha
        // reaches zero.
        flashPrompt->alpha -= FLASH_PROMPT_STEP;
        if (flashPrompt->alpha <= 0) flashPrompt->visible = false;
    }
    stepMarkers(nullptr, nullptr);
}

void MiniMap::triggerFlashPrompt() {
    flashPrompt->visible = true;
    flashPrompt->alpha = 1;
}

void MiniMap::reveal() {
    if (blockMap) {
        const PropertyMap& m = *blockMap;
        const int rows = int(m.size());
        const int cols = rows ? int(m[0].size()) : 0;
        static const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        // The outermost rows and columns are skipped, so the eight neighbours looked up below are
        // inside the map.
        for (int r = 1; r < rows - 1; r++)
            for (int c = 1; c < cols - 1; c++) {
                // A pixel that is not zero has been drawn already and keeps its colour.
                if (bitmapData->getPixel32(c, r) != 0) continue;
                // A tile counts as solid only with all the SOLID bits set, while any WALL bit is
                // enough to draw a neighbour as wall.
                if ((m[size_t(r)][size_t(c)] & Collider::SOLID) == Collider::SOLID) continue;
                bitmapData->setPixel32(c, r, LightMap::MINIMAP_REVEAL_COL);
                for (auto& d : around) {
                    int nc = c + d[0], nr = r + d[1];
                    if (m[size_t(nr)][size_t(nc)] & Collider::WALL)
                        bitmapData->setPixel32(nc, nr, LightMap::MINIMAP_WALL_COL);
                }
            }
    }
    Game* g = game ? game : Game::game;
    auto levelStairs = [&](bool up) {
        if (up && stairsUp) return stairsUp();
        if (!up && stairsDown) return stairsDown();
        if (g && g->map) return listOf(up ? g->map->stairsUp : g->map->stairsDown);
        return std::vector<Pixel>{};
    };
    for (int up = 1; up >= 0; up--) {
        auto anim = up ? stairsUpBlit : stairsDownBlit;
        for (const Pixel& p : levelStairs(up)) {
            // A result of 1 means a portal here was revealed by this very call, so no stairs
            // marker is added. Both 0 and 2 go on to the marker check.
            const int found = revealPortal(p.x, p.y);
            if (found == 1) continue;
            bool marked = false;
            // Markers are told apart by their shared clip, so calling reveal again does not stack
            // a second marker of the same kind.
            for (auto& m : fx)
                if (m->blit == anim) marked = true;
            if (!marked) addFeature(p.x, p.y, anim, true);
        }
    }
    std::vector<Pixel> portals = portalPositions ? portalPositions()
                                 : (g && g->map) ? g->map->portals
                                                 : std::vector<Pixel>{};
    for (const Pixel& p : portals)
        revealPortal(p.x, p.y);
    triggerFlashPrompt();
    // Without a player position there is nothing to centre on, so the drawing is left to a later
    // render.
    if (currentRogue()) render();
}

// A cell of the entity layer holds the portal, live or parked, or a stairs tile id that is
// no portal until the live window reaches it.
int MiniMap::revealPortal(int mapX, int mapY) {
    // Returns 0 when no portal is found, 1 when one is revealed now and 2 when it had been seen
    // before. The hook must keep to the same codes, since reveal acts on them.
    if (revealPortalAt) return revealPortalAt(mapX, mapY);
    Game* g = game ? game : Game::game;
    if (!g || !g->mapTileManager) return 0;
    const MapCell& cell = g->mapTileManager->getTile(mapX, mapY, MapTileManager::ENTITY_LAYER);
    for (const MapCell::Thing& thing : cell.things()) {
        // A cell can hold other kinds of thing than entities, such as tile ids; those give a null
        // object and are passed over.
        const auto* object = std::get_if<std::shared_ptr<Entity>>(&thing);
        auto* portal = object ? dynamic_cast<Portal*>(object->get()) : nullptr;
        if (!portal) continue;
        if (portal->seen) return 2;
        portal->reveal();
        return 1;
    }
    return 0;
}

void MiniMap::renderTo(BitmapData& target) {
    auto r = currentRogue().value_or(Rogue{});
    // Shifts the map so that the player's tile falls on the middle of the target. With a target
    // 200 wide and mapX 30, ox is 70 and tile 30 lands on pixel 100.
    const int ox = target.width() / 2 - r.mapX;
    const int oy = target.height() / 2 - r.mapY;
    target.copyPixels(*bitmapData, bitmapData->rect(), Point(ox, oy), nullptr, Point(), true);
    // The same shift written as a view: its corner is at -70 in that example, and 30 minus -70 is
    // again 100, so markers line up with the map.
    Rectangle v(-ox, -oy, target.width(), target.height());
    stepMarkers(&target, &v);
    target.copyPixels(*playerMark->bitmapData, playerMark->bitmapData->rect(),
                      Point(target.width() / 2 - 1, target.height() / 2 - 1), nullptr, Point(),
                      true);
}
