/*
 * Plays a timed ending, advanced by one main() call a frame. After a quiet wait the stairs are
 * looked up, then a rumble runs until debrisDelay is spent; from there the stairs break into
 * pieces, and the way home opens once no piece is left. The debris fountain plays through both the
 * rumble and the crumbling until its source has closed. The stairs and the home portal are held
 * weakly and locked at each use, so the sequence carries on if either is gone.
 */
#include "gfx/CollapseEnding.h"

#include "Game.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "geom/Tile.h"
#include "gfx/BlitClip.h"
#include "gfx/FX.h"
#include "gfx/Lightning.h"
#include "gfx/Renderer.h"
#include "gfx/SceneManager.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

namespace {

// Screen y grows downward, so these negative speeds carry things up.
constexpr double PIECE_RISE = -0.5;
constexpr double COG_RISE = -0.25;
constexpr double PIECE_DEBRIS_SPEED = 2;
constexpr int COG_STOP_ROWS = 5;
constexpr double FOUNTAIN_NARROWING = 0.2;

Game* game() {
    return Game::game;
}

Renderer* renderer() {
    return Game::renderer.get();
}

void print(const std::string& line) {
    if (game() && game()->console) game()->console->print(line);
}

void queue(const std::string& key, const std::vector<std::string>& names) {
    if (game() && game()->soundQueue)
        game()->soundQueue->addRandom(key, names, SceneManager::STONE_VOLUME);
}

void scream() {
    if (game() && game()->soundQueue) game()->soundQueue->playRandom(SoundGroups::SCREAMS);
}

} // namespace

// The class declares graphicAt after debrisRect, and members are initialised in that order, so the
// rectangle is ready when graphicAt copies its corner.
CollapseEnding::CollapseEnding(int mapHeight)
    : debrisRect(Map::OVERWORLD_STAIRS_X * Tile::SCALE, (mapHeight - 2) * Tile::SCALE, Tile::SCALE,
                 Tile::SCALE),
      mapHeight(mapHeight), graphicAt(debrisRect.x, debrisRect.y) {}

int CollapseEnding::stairsX() const {
    return Map::OVERWORLD_STAIRS_X;
}

void CollapseEnding::main(int& quakeCount) {
    // The steps below use game() and renderer() without checking them again, so this guard must
    // stay ahead of them.
    if (!game() || !renderer()) return;
    if (firstDelay > 0) {
        // The frame that ends the wait only runs calm(); rumble and fountain begin on the next
        // one.
        if (--firstDelay == 0) calm();
        return;
    }
    if (debrisDelay > 0)
        rumble(quakeCount);
    else
        crumble();
    fountain();
}

// The calm ends: the stairs stop serving her and a harmless blast goes off on them.
void CollapseEnding::calm() {
    // This must come first: it fills the stairs pointer used on the next line and the graphicAt
    // used by later steps.
    findStairs();
    if (auto found = stairs.lock()) found->playerPortal = false;
    const auto& rogue = game()->player;
    Explosion::create(0, stairsX(), stairsY(), BLAST_SPREAD, 0, rogue, nullptr,
                      rogue ? rogue->missileIgnore : 0);
    print("chaos dungeon collapses");
    scream();
}

// Without live stairs what needs them is skipped; the way home still opens on their tile.
void CollapseEnding::findStairs() {
    for (const auto& p : game()->portals)
        if (p && p->active && p->type == Portal::STAIRS && p->targetLevel == 1 &&
            p->targetType == Map::MAIN_DUNGEON) {
            stairs = p;
            break;
        }
    if (auto found = stairs.lock(); found && found->gfx)
        graphicAt = Point(found->gfx->x, found->gfx->y);
}

void CollapseEnding::rumble(int& quakeCount) {
    --debrisDelay;
    --screamDelay;
    // The countdown belongs to the caller and alternates two events. Reaching 0 gives the stone
    // sound and the tile conversion; the following frame finds it at 0, shakes the screen and
    // draws a new gap.
    if (quakeCount > 0) {
        if (--quakeCount == 0) {
            queue("quake", SoundGroups::STONE_DEATHS);
            if (game()->mapTileManager)
                game()->mapTileManager->converter.convertIndicesToObjects(
                    stairsX(), stairsY(), MapTileConverter::COG_BAT);
        }
    } else {
        renderer()->shake(0, SceneManager::QUAKE_SHAKE +
                                 game()->random.rangeInt(SceneManager::QUAKE_SHAKE_SPREAD));
        quakeCount =
            SceneManager::QUAKE_HIT_GAP + game()->random.rangeInt(SceneManager::QUAKE_HIT_GAP);
    }
    // Testing for exactly 0 is enough because the delay drops by one a call and is redrawn at 20
    // or more. The first scream here comes 30 frames into the rumble.
    if (screamDelay == 0) {
        scream();
        screamDelay = SCREAM_GAP + game()->random.rangeInt(SCREAM_GAP_SPREAD);
    }
    // Drawn on the last rumble frame, so the delay is ready before crumble() counts it down.
    if (debrisDelay == 0) fxDeathDelay = FIRST_BREAK + game()->random.rangeInt(FIRST_BREAK_SPREAD);
}

void CollapseEnding::crumble() {
    // Moving x by half of what the width loses keeps the centre still: 0.2 narrower means 0.1
    // further right. Each pixel of width lasts five frames.
    if (debrisRect.width > 0) {
        debrisRect.width -= FOUNTAIN_NARROWING;
        debrisRect.x += FOUNTAIN_NARROWING / 2;
    }
    // The first crumbling frame only breaks the stairs, so blits is filled before the test below
    // reads an empty list as finished.
    if (!crumbling) {
        crumbling = true;
        breakStairs();
        return;
    }
    if (!blits.empty()) {
        // The portal waits for the last piece. With no stairs, or a graphic that is no MovieClip,
        // blits stays empty and the portal opens on the second crumbling frame.
        if (fxDeathDelay > 0)
            --fxDeathDelay;
        else
            breakPiece();
    } else if (!homeOpened) {
        openHomePortal();
    }
    holdCog();
    strikeBolts();
    takeAmulet();
}

// The hatch falls apart where it stands: each piece drifts up, the cog rises from the hole.
void CollapseEnding::breakStairs() {
    Renderer& r = *renderer();
    const auto hatch = stairs.lock();
    if (hatch) {
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(hatch->gfx)) {
            // The pieces are taken from the "destroy" frame, so the clip must be moved there
            // before it is split.
            clip->gotoAndStop("destroy");
            blits = BlitSprite::getBlitSprites(*clip);
        }
        for (const auto& piece : blits) {
            const double drift = game()->random.range(PIECE_RISE);
            // The effect is pushed before pieceRect() is called, since that looks up fx and blits
            // at the same index.
            fx.push_back(r.addFX(piece->x + graphicAt.x, piece->y + graphicAt.y + 1, piece,
                                 Point(0, drift), 0, false, true));
            r.createDebrisExplosion(pieceRect(fx.size() - 1), PIECE_DEBRIS_SPEED,
                                    static_cast<int>(piece->width), Renderer::STONE);
        }
    }
    // The cog rises even without stairs, from graphicAt's fallback on their tile.
    cog = r.addFX(graphicAt.x + 8, graphicAt.y + 8, r.cogBlit, Point(0, COG_RISE), 0, false, true);
    if (!hatch) return;
    hatch->active = false;
    auto kept = game()->portalHash.find(hatch->hashKey);
    // The entry is removed only if it still holds this portal; another one stored under the same
    // key is kept.
    if (kept != game()->portalHash.end() && kept->second == hatch) game()->portalHash.erase(kept);
}

// Adds the sprite's own offset to the effect's current place, so the debris comes from where the
// piece has drifted to. blits[i] and fx[i] must describe the same piece.
Rectangle CollapseEnding::pieceRect(size_t i) const {
    const BlitSprite& b = *blits[i];
    const FX& e = *fx[i];
    return Rectangle(e.x + b.dx, e.y + b.dy, b.width, b.height);
}

// Picks a random remaining piece, so blits must not be empty; crumble() checks that.
void CollapseEnding::breakPiece() {
    const size_t i =
        static_cast<size_t>(game()->random.rangeInt(static_cast<double>(blits.size())));
    renderer()->createDebrisRect(pieceRect(i), 0, static_cast<int>(blits[i]->height),
                                 Renderer::STONE);
    // The effect is ended by its flag. Both lists then drop the same index, which keeps the
    // remaining pairs matched.
    fx[i]->active = false;
    blits.erase(blits.begin() + static_cast<std::ptrdiff_t>(i));
    fx.erase(fx.begin() + static_cast<std::ptrdiff_t>(i));
    queue("segmentDeath", SoundGroups::STONE_DEATHS);
    fxDeathDelay = BREAK_GAP + game()->random.rangeInt(BREAK_GAP_SPREAD);
}

void CollapseEnding::openHomePortal() {
    // Set before the portal is made, so creation is tried once even if it yields nothing.
    homeOpened = true;
    homePortalDelay = HOME_PORTAL_DELAY;
    print("rng opens the way home");
    auto home = Portal::createPortal(Portal::ENDING, stairsX(), stairsY(), 1, Map::MAIN_DUNGEON,
                                     Map::OVERWORLD, Map::AREA);
    if (home) home->maskPortalBase(Map::OVERWORLD);
    homePortal = home;
}

void CollapseEnding::holdCog() const {
    // The stairs are on row mapHeight - 2 and the limit is the top of row mapHeight - 5, so the
    // cog halts about three tiles above them. Only its vertical drift is cleared.
    if (cog && cog->dir && cog->y < (mapHeight - COG_STOP_ROWS) * Tile::SCALE) cog->dir->y = 0;
}

void CollapseEnding::strikeBolts() {
    if (homePortalDelay <= 0) return;
    // The delay is spent even on frames that cannot draw bolts. Set to 10 just before this runs,
    // it allows ten frames of four bolts, the opening frame included.
    --homePortalDelay;
    if (!cog || !game()->lightning || !game()->world || !renderer()->lightningShape) return;
    for (int i = 0; i < BOLTS; ++i) {
        const double y = graphicAt.y + game()->random.range(Tile::SCALE);
        game()->lightning->strike(renderer()->lightningShape->graphics, game()->world->map, cog->x,
                                  cog->y, graphicAt.x + 8, y);
    }
}

// The amulet cannot go through: left on the floor as she leaves, it is taken.
void CollapseEnding::takeAmulet() const {
    const auto home = homePortal.lock();
    // Checked every crumbling frame after the first, but it acts only while the player's portal is
    // the home one. The null test on home keeps two missing portals from counting as a match.
    if (!home || !game()->player || game()->player->portal.lock() != home) return;
    auto amulet = game()->getFloorItem(Item::YENDOR, Item::ARMOUR);
    if (!amulet) return;
    amulet->destroyOnMap();
    game()->createDistSound(amulet->mapX, amulet->mapY, "teleportYendor", SoundGroups::TELEPORTS);
    print("rng takes yendor");
}

// Three sprays a frame from the closing source; each spray draws its speeds once.
void CollapseEnding::fountain() {
    if (debrisRect.width <= 0) return;
    Renderer& r = *renderer();
    struct Spray {
        double vxBase, vxSpread, vySpread;
        int quantity, type;
    };
    // Each base is minus half its spread, so sprays lean left or right equally: the first draws a
    // sideways speed between -5 and 5. Upward speed is negated because y grows downward.
    static constexpr Spray SPRAYS[] = {{-5, 10, 50, 10, Renderer::STONE},
                                       {-3, 6, 20, 30, Renderer::STONE},
                                       {-1, 2, 10, 5, Renderer::BLOOD}};
    for (const Spray& s : SPRAYS) {
        const double vx = s.vxBase + game()->random.range(s.vxSpread);
        const double vy = -game()->random.range(s.vySpread);
        r.createDebrisRectDir(debrisRect, vx, vy, s.quantity, s.type);
    }
}
