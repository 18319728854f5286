/*
 * Drives small creatures that pace, hang or cling to a surface, with kind() choosing the behaviour
 * from the bits of name. The constructor settles the surface, then direction and timing, then the
 * body; create() adds the links that need a shared owner. In main(), state moves between PATROL
 * and PAUSE on the shared count, and a cog that loses its surface goes through DROP. Patrol limits
 * are measured from the property map on first use and again after a landing. Movement only adds
 * velocity to the collider; render() reads the position back from it.
 */
#include "engine/Critter.h"

#include <cmath>

#include "Game.h"
#include "Library.h"
#include "engine/Effect.h"
#include "engine/MapTileManager.h"
#include "engine/MissileCreator.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"

namespace {

constexpr double TILE = Entity::SCALE;
using PropertyMap = std::vector<std::vector<int32_t>>;

// A cell of the property map; off the grid counts as solid wall.
int32_t cellAt(const PropertyMap& map, int x, int y) {
    // The row is checked before its width is read, and the width is taken per row, so rows of
    // unequal length are handled.
    if (y < 0 || x < 0 || y >= static_cast<int>(map.size()) ||
        x >= static_cast<int>(map[static_cast<size_t>(y)].size()))
        return Collider::SOLID | Collider::WALL;
    return map[static_cast<size_t>(y)][static_cast<size_t>(x)];
}

bool isWall(const PropertyMap& map, int x, int y) {
    return (cellAt(map, x, y) & Collider::WALL) != 0;
}

const PropertyMap* propertyMap() {
    return Entity::game && Entity::game->world ? &Entity::game->world->map : nullptr;
}

int tileOf(double px) {
    // Floor, not a plain cast, so that -0.5 pixels gives tile -1 and counts as off the grid; a
    // cast would give tile 0.
    return static_cast<int>(std::floor(px * Entity::INV_SCALE));
}

MovieClip* clipOf(const std::shared_ptr<DisplayObject>& gfx) {
    return dynamic_cast<MovieClip*>(gfx.get());
}

} // namespace

Critter::Critter(std::shared_ptr<DisplayObject> gfx, double x, double y, int name)
    : ColliderEntity(std::move(gfx), true) {
    this->name = name;
    debrisType = clockwork() ? Renderer::STONE : Renderer::BLOOD;
    double bodyX = x, bodyY = y;
    // Has to precede setUpKind(), which picks a cog's direction from the surface. The moved point
    // goes to the body only; setUpKind() still gets the original y.
    if (kind() == COG) chooseSurface(bodyX, bodyY);
    setUpKind(x, y);
    makeBody(bodyX, bodyY);
    count = delay;
    callMain = true;
    // the cog clip keeps one frame
    if (clockwork())
        if (MovieClip* clip = clipOf(this->gfx)) clip->stop();
    arm();
    // In an area the first count is three times as long: a clockwork bat starts with 90 instead of
    // 30 before stepPatrol() can end its flight.
    if (clockwork() && game && game->map && game->map->type == Map::AREA) count *= 3;
}

std::shared_ptr<Critter> Critter::create(std::shared_ptr<DisplayObject> gfx, double x, double y,
                                         int name) {
    auto critter = std::make_shared<Critter>(std::move(gfx), x, y, name);
    // createCollider() ran inside the constructor, where weak_from_this() is empty, and the
    // clockwork body sets no owner at all. The link is made here, once the critter has one.
    critter->collider->userData = std::weak_ptr<Entity>(critter);
    if (critter->kind() == RAT) {
        // The critter owns the collider and the collider owns this callback, so a shared_ptr in
        // the capture would keep all of them alive forever.
        std::weak_ptr<Critter> weak = critter;
        critter->collider->stackCallback = [weak] {
            if (auto c = weak.lock()) c->onLanding();
        };
    }
    critter->addToGame();
    return critter;
}

// Gives the first matching bit and ignores the rest of name. With no match it returns 0, which the
// switches below treat like a cog.
int Critter::kind() const {
    for (int bit : {RAT, SPIDER, BAT, COG})
        if (name & bit) return bit;
    return 0;
}

void Critter::setUpKind(double, double y) {
    Rng* r = game ? &game->random : nullptr;
    // Without a game the coin always lands on the first choice, left or up.
    auto coin = [r] { return r ? r->coinFlip() : true; };
    switch (kind()) {
    case RAT:
        delay = 12;
        speed = 3;
        dir = coin() ? Collider::LEFT : Collider::RIGHT;
        break;
    case SPIDER:
        delay = 15;
        speed = 1;
        dir = coin() ? Collider::UP : Collider::DOWN;
        // The thread's fixed anchor, 8 pixels above the starting point, or 10 for a clockwork
        // spider.
        topOfThreadY = y - 8 - (clockwork() ? 2 : 0);
        break;
    case BAT:
        delay = 30;
        speed = 1;
        dir = coin() ? Collider::LEFT : Collider::RIGHT;
        // A bat steers by pressure and has no limits to measure, so it can patrol from the first
        // frame.
        patrolAreaSet = true;
        if (!clockwork())
            if (MovieClip* clip = clipOf(gfx)) {
                // Flying wraps round onto the roost frame; from there it flies on.
                clip->addFrameScript(clip->frameOfLabel("idle"), [](MovieClip& c) {
                    // The playing test matters: stepPatrol() stops the clip on this same frame for
                    // a roost, and it must then stay there.
                    if (c.isPlaying()) c.gotoAndPlay("fly");
                });
                clip->gotoAndPlay("fly");
            }
        break;
    default:
        delay = 60;
        speed = 1;
        // On a floor or ceiling the cog runs sideways, on a wall up and down. Without a surface,
        // dir is left as it was.
        if (surface == Collider::UP || surface == Collider::DOWN)
            dir = coin() ? Collider::LEFT : Collider::RIGHT;
        else if (surface != 0)
            dir = coin() ? Collider::UP : Collider::DOWN;
        break;
    }
}

// Of the faces beside its tile, in the order ceiling, floor, left wall, right wall, one is
// drawn; the cog then moves up to it.
void Critter::chooseSurface(double& x, double& y) {
    const PropertyMap* map = propertyMap();
    if (!map || !game) return;
    const int tx = tileOf(x), ty = tileOf(y);
    struct Face {
        int bit, dx, dy;
    };
    // The bit names the side of the neighbouring tile that faces the cog. A ceiling is the tile
    // above showing its DOWN face, so a surface of DOWN means hanging below something.
    const Face faces[] = {{Collider::DOWN, 0, -1},
                          {Collider::UP, 0, 1},
                          {Collider::RIGHT, -1, 0},
                          {Collider::LEFT, 1, 0}};
    Face offered[4];
    int n = 0;
    for (const Face& f : faces)
        if (cellAt(*map, tx + f.dx, ty + f.dy) & f.bit) offered[n++] = f;
    // With no face beside it the cog stays where it was put and surface is not set.
    if (n == 0) return;
    const Face& f = offered[game->random.rangeInt(n)];
    surface = f.bit;
    // Two pixels short of half a tile, so the body's centre stops just before the face.
    const double step = TILE / 2 - 2;
    x += f.dx * step;
    y += f.dy * step;
}

void Critter::makeBody(double x, double y) {
    const int k = kind();
    if (clockwork()) {
        const double cy = k == RAT ? y - 2 : k == BAT ? y + 2 : y;
        const double half = CLOCKWORK_SIZE / 2.0;
        // Rats and bats are subject to falling; spiders and cogs hover, since they move vertically
        // by their own push.
        const int32_t state = k == RAT || k == BAT ? Collider::FALL : Collider::HOVER;
        collider = std::make_shared<Collider>(x - half, cy - half, CLOCKWORK_SIZE, CLOCKWORK_SIZE,
                                              SCALE, Collider::HEAD | Collider::SOLID,
                                              Collider::HEAD | Collider::CORPSE, state);
        mapX = tileOf(x);
        mapY = tileOf(cy);
    } else if (k == BAT) {
        // A bat is placed by its graphic's registration point; the other kinds here stand on their
        // bottom centre.
        createCollider(x, y, Collider::HEAD | Collider::SOLID, Collider::HEAD | Collider::CORPSE,
                       Collider::FALL, false);
    } else {
        createCollider(x, y, Collider::HEAD | Collider::SOLID,
                       Collider::HEAD | Collider::CORPSE | Collider::ITEM,
                       k == SPIDER ? Collider::HOVER : Collider::FALL, true);
    }
    // These two also travel vertically, so both axes get the same damping and an equal push gives
    // an equal pace.
    if (k == SPIDER || k == COG) collider->dampingY = collider->dampingX;
}

void Critter::arm() {
    if (!clockwork() || !game || game->random.value() >= CHAOS_MISSILE_CHANCE) return;
    // Two to five missiles, the first after the fixed delay plus up to 89 frames.
    chaosMissiles = 2 + game->random.rangeInt(4);
    chaosMissileCount = CHAOS_MISSILE_DELAY + static_cast<int>(game->random.range(90));
}

void Critter::onLanding() {
    // The tile is refreshed first because the span is measured outward from mapX and mapY, and the
    // rat may have landed elsewhere.
    mapX = tileOf(collider->x + collider->width / 2);
    mapY = tileOf(collider->y + collider->height / 2);
    if (const PropertyMap* map = propertyMap()) setPatrolArea(*map);
}

void Critter::setPatrolArea(const PropertyMap& map) {
    switch (kind()) {
    case RAT:
        // A rat needs open tiles in its own row and an UP face in the row below, so it turns at
        // ledges as well as at walls.
        horizontalSpan(map, mapY + 1, Collider::UP);
        break;
    case SPIDER:
        verticalSpan(map);
        break;
    case BAT:
        break;
    default:
        if (surface == Collider::UP)
            horizontalSpan(map, mapY + 1, Collider::UP);
        else if (surface == Collider::DOWN)
            horizontalSpan(map, mapY - 1, Collider::DOWN);
        else if (surface != 0)
            wallSpan(map);
        else
            patrolMin = patrolMax = (mapX + 0.5) * TILE;
        break;
    }
    patrolAreaSet = true;
}

// Along its row while the next tile is open and the row beside carries the face.
void Critter::horizontalSpan(const PropertyMap& map, int faceRow, int bit) {
    const double width = map.empty() ? 0 : static_cast<double>(map[0].size());
    patrolMin = patrolMax = (mapX + 0.5) * TILE;
    auto next = [&](double at, int step) {
        const int col = tileOf(at) + step;
        return !isWall(map, col, mapY) && (cellAt(map, col, faceRow) & bit);
    };
    // The limits move a whole tile at a time and stay on tile centres. From column 5, with 3 and 4
    // passable and 2 a wall, patrolMin goes from 5.5 to 3.5 tiles.
    while (patrolMin > 8 && next(patrolMin, -1))
        patrolMin -= TILE;
    while (patrolMax < (width - 0.5) * TILE && next(patrolMax, 1))
        patrolMax += TILE;
}

void Critter::verticalSpan(const PropertyMap& map) {
    const double height = static_cast<double>(map.size());
    // Only the lower limit is extended. The upper one stays at the starting tile, so the spider
    // lowers itself from there and climbs back. It stops above a wall or any tile with an UP face.
    patrolMin = patrolMax = (mapY + 0.5) * TILE;
    while (patrolMax < (height - 0.5) * TILE &&
           !(cellAt(map, mapX, tileOf(patrolMax) + 1) & (Collider::WALL | Collider::UP)))
        patrolMax += TILE;
}

void Critter::wallSpan(const PropertyMap& map) {
    const double height = static_cast<double>(map.size());
    // A RIGHT surface belongs to a wall on the cog's left, so that column is the one that must
    // keep carrying the face.
    const int side = surface == Collider::RIGHT ? -1 : 1;
    patrolMin = patrolMax = (mapY + 0.5) * TILE;
    auto next = [&](double at, int step) {
        const int row = tileOf(at) + step;
        return !isWall(map, mapX, row) && (cellAt(map, mapX + side, row) & surface);
    };
    while (patrolMin > 8 && next(patrolMin, -1))
        patrolMin -= TILE;
    while (patrolMax < (height - 0.5) * TILE && next(patrolMax, 1))
        patrolMax += TILE;
}

void Critter::patrol() {
    switch (kind()) {
    case RAT:
        turnHorizontally();
        break;
    case SPIDER:
        turnVertically();
        break;
    case BAT:
        if (collider->pressure & Collider::RIGHT) dir = Collider::LEFT;
        if (collider->pressure & Collider::LEFT) dir = Collider::RIGHT;
        // Four frames in five on average it also beats upward, against the fall of its body, which
        // makes the flight bob.
        if (game && game->random.value() > 0.2)
            dir |= Collider::UP;
        else
            dir &= ~Collider::UP;
        break;
    default:
        if (surface == Collider::UP || surface == Collider::DOWN)
            turnHorizontally();
        else if (surface != 0)
            turnVertically();
        break;
    }
}

// The second test wins when both hold.
void Critter::turnHorizontally() {
    const Collider& c = *collider;
    // Edges are compared with limits at tile centres. In a one-tile span with both limits at 88, a
    // body 8 wide at x = 84 meets both tests and goes right, then turns left once x has passed 88.
    if (c.x + c.width >= patrolMax || (c.pressure & Collider::RIGHT)) dir = Collider::LEFT;
    if (c.x <= patrolMin || (c.pressure & Collider::LEFT)) dir = Collider::RIGHT;
}

void Critter::turnVertically() {
    const Collider& c = *collider;
    if (c.y + c.height >= patrolMax || (c.pressure & Collider::DOWN)) dir = Collider::UP;
    if (c.y <= patrolMin || (c.pressure & Collider::UP)) dir = Collider::DOWN;
}

void Critter::main() {
    // A critter outside the tile manager's area is taken away quietly, with no debris or death
    // sound.
    if (game && game->mapTileManager &&
        !game->mapTileManager->intersects(
            Rectangle(collider->x, collider->y, collider->width, collider->height))) {
        remove();
        return;
    }
    mapX = tileOf(collider->x + collider->width / 2);
    mapY = tileOf(collider->y + collider->height / 2);
    if (state == PATROL) {
        stepPatrol();
        // stepPatrol() can kill a bat. Going on would let squashed() or stepBolts() act for a dead
        // critter.
        if (!active) return;
    } else if (state == PAUSE) {
        stepPause();
    } else if (state == DROP) {
        stepDrop();
    }
    checkSurface();
    // Comes before the bolts, so a critter crushed in this frame does not shoot.
    if (squashed()) return;
    stepBolts();
}

void Critter::stepPatrol() {
    // The frame that measures the area does not steer; turning starts with the next one.
    if (patrolAreaSet)
        patrol();
    else if (const PropertyMap* map = propertyMap())
        setPatrolArea(*map);
    if (count-- <= 0) {
        // A bat may rest only against a ceiling, so a run-out count alone is not enough. Other
        // kinds pause at once.
        if (kind() == BAT && !(collider->pressure & Collider::UP)) {
            if (clockwork() && game && game->map && game->map->type == Map::AREA) {
                kill();
                return;
            }
            // climbs until a ceiling stops it; the count stays run out
            dir = Collider::UP;
        } else {
            // The pause is drawn between one and two delays: for a rat, 12 to 23.
            count = delay + static_cast<int>(game ? game->random.range(delay) : 0);
            state = PAUSE;
            if (kind() == BAT) {
                if (!clockwork())
                    if (MovieClip* clip = clipOf(gfx)) clip->gotoAndStop("idle");
                // Hovering keeps the resting bat at the ceiling; stepPause() restores falling when
                // it flies off.
                collider->state = Collider::HOVER;
            }
        }
    }
    // Tested again because the block above may just have switched to PAUSE, and a resting critter
    // must not be pushed.
    if (state == PATROL && dir != 0) pushAlong();
}

void Critter::pushAlong() {
    // Renewed with every push so that the body does not go to sleep while it is being driven.
    collider->awake = Collider::AWAKE_DELAY;
    if (dir & Collider::RIGHT) collider->vx += speed;
    if (dir & Collider::LEFT) collider->vx -= speed;
    if (dir & Collider::DOWN) collider->vy += speed;
    if (dir & Collider::UP) collider->vy -= speed;
}

void Critter::stepPause() {
    if (count-- > 0) return;
    count = delay + static_cast<int>(game ? game->random.range(delay) : 0);
    state = PATROL;
    if (kind() != BAT) return;
    if (!clockwork())
        if (MovieClip* clip = clipOf(gfx)) clip->gotoAndPlay("fly");
    collider->state = Collider::FALL;
    // A single side bit replaces dir, which clears the UP left over from the climb to the roost.
    dir = game && game->random.coinFlip() ? Collider::LEFT : Collider::RIGHT;
}

void Critter::stepDrop() {
    collider->vy += 2 * speed;
    collider->awake = Collider::AWAKE_DELAY;
    if (!(collider->pressure & Collider::DOWN)) return;
    // The old limits belonged to the lost surface. Clearing the flag makes stepPatrol() measure
    // the floor it landed on, whose face is UP.
    patrolAreaSet = false;
    surface = Collider::UP;
    state = PATROL;
}

// A plain cog falls when the face it clings to goes (a chaos wall moved, a wall broke).
void Critter::checkSurface() {
    // The whole name is compared, so a cog with further bits set does not drop. One already
    // falling is left to stepDrop().
    if (name != COG || surface == 0 || state == DROP) return;
    const PropertyMap* map = propertyMap();
    if (!map) return;
    int dx = 0, dy = 0;
    if (surface == Collider::DOWN) dy = -1;
    if (surface == Collider::UP) dy = 1;
    if (surface == Collider::RIGHT) dx = -1;
    if (surface == Collider::LEFT) dx = 1;
    if (cellAt(*map, mapX + dx, mapY + dy) & surface) return;
    state = DROP;
    surface = 0;
}

// A rat survives a still touch from the side.
bool Critter::squashed() {
    auto contact = collider->getContact();
    if (!contact) return false;
    if (kind() == RAT) {
        // For a rat a side contact kills only when it moves faster than the tolerance, while a
        // contact above or below kills even at rest. The other kinds die of any contact.
        const bool sideways = std::abs(contact->vx) > Collider::MOVEMENT_TOLERANCE;
        const bool vertical = !collider->upContact.expired() || !collider->downContact.expired();
        if (!sideways && !vertical) return false;
    }
    // kill() leaves the collider object and the tile indices in place, so the death sound can
    // still be located afterwards.
    kill();
    sayDeath();
    return true;
}

void Critter::sayDeath() {
    if (!game) return;
    if (name & COG)
        game->createDistSound(mapX, mapY, "cogDeath", COG_DEATH_SOUNDS);
    else if (name & SPIDER)
        game->createDistSound(mapX, mapY, "spiderDeath", SPIDER_DEATH_SOUNDS);
    else if (name & RAT)
        game->createDistSound(mapX, mapY, "ratDeath", RAT_DEATH_SOUNDS);
    else if (name & BAT)
        game->createDistSound(mapX, mapY, "batDeath", BAT_DEATH_SOUNDS);
}

// Bolts only in a frame without any contact.
void Critter::stepBolts() {
    if (!clockwork() || chaosMissiles <= 0 || collider->getContact()) return;
    // The countdown also stands still during contact, as the test above has already returned.
    // After the last missile the count stays at zero and chaosMissiles ends the firing.
    if (chaosMissileCount > 0) --chaosMissileCount;
    if (chaosMissileCount != 0) return;
    shootChaos();
    --chaosMissiles;
    if (chaosMissiles > 0)
        chaosMissileCount =
            CHAOS_MISSILE_DELAY + static_cast<int>(game ? game->random.range(90) : 0);
}

void Critter::kill() {
    active = false;
    // Taken out of the world at once, so nothing collides with a dead critter; the critter still
    // holds the body for the debris below.
    if (collider->world) collider->world->removeCollider(collider);
    if (!renderer) return;
    const Collider& c = *collider;
    renderer->createDebrisExplosion(Rectangle(c.x, c.y, c.width, c.height), 2, 10, debrisType);
    if (clockwork())
        renderer->createDebrisExplosion(Rectangle(c.x - 4, c.y - 4, 12, 12), 10, 20, debrisType);
}

void Critter::shootChaos() {
    if (!game) return;
    game->createDistSound(mapX, mapY, "throw");
    const Collider& c = *collider;
    double dx = 0, dy = 0;
    // A rat shoots up, a resting bat down, a flying bat ahead and a spider to a random side. A cog
    // shoots away from its surface: with a RIGHT face on its left, the missile goes right.
    switch (kind()) {
    case RAT:
        dy = -1;
        break;
    case BAT:
        if (state == PAUSE)
            dy = 1;
        else
            dx = dir & Collider::RIGHT ? 1 : -1;
        break;
    case SPIDER:
        dx = game->random.coinFlip() ? 1 : -1;
        break;
    default:
        dx = surface == Collider::RIGHT ? 1 : surface == Collider::LEFT ? -1 : 0;
        dy = surface == Collider::UP ? -1 : surface == Collider::DOWN ? 1 : 0;
        break;
    }
    auto effect =
        std::make_shared<Effect>(Effect::CHAOS, 1 + game->random.rangeInt(19), Effect::THROWN);
    if (!MissileCreator::installed) return;
    MissileLaunch launch;
    launch.mc = game->library ? game->library->newClip("ChaosMissileMC") : nullptr;
    if (launch.mc) {
        launch.mc->colorTransform = ColorTransform(0, 0, 0, 1);
        if (dir & (Collider::RIGHT | Collider::UP)) launch.mc->rotation = -90;
        if (!(dir & Collider::RIGHT)) launch.mc->scaleX = -1;
    }
    launch.x = c.x + c.width / 2;
    launch.y = c.y + c.height / 2;
    launch.type = MissileCreator::CHAOS;
    launch.dx = dx;
    launch.dy = dy;
    launch.speed = CHAOS_MISSILE_SPEED;
    // Critter bodies carry HEAD, so the missile passes through its own shooter and other critters.
    launch.ignore =
        Collider::LADDER | Collider::LEDGE | Collider::HEAD | Collider::ITEM | Collider::CORPSE;
    launch.effect = effect;
    launch.alchemical = true;
    MissileCreator::installed->create(launch);
}

void Critter::render() {
    if (!gfx) return;
    const Collider& c = *collider;
    const double cx = c.x + c.width / 2, cy = c.y + c.height / 2;
    const int k = kind();
    if (clockwork()) {
        // The clockwork graphic is drawn 4 pixels towards the surface: a RIGHT face lies to the
        // left, hence -4.
        gfx->x = std::round(cx) + (surface == Collider::RIGHT  ? -4
                                   : surface == Collider::LEFT ? 4
                                                               : 0);
        gfx->y = std::round(cy) + (surface == Collider::DOWN ? -4
                                   : surface == Collider::UP ? 4
                                                             : 0);
    } else if (k == RAT) {
        gfx->x = std::trunc(cx);
        gfx->y = std::round(c.y + c.height);
        // The clip faces left unmirrored. With neither side bit set it keeps its last facing.
        if (dir & Collider::LEFT) gfx->scaleX = 1;
        if (dir & Collider::RIGHT) gfx->scaleX = -1;
    } else if (k == SPIDER) {
        gfx->x = std::trunc(cx);
        gfx->y = std::trunc(cy);
        if (MovieClip* clip = clipOf(gfx)) clip->gotoAndStop(dir & Collider::DOWN ? "down" : "up");
    } else if (k == BAT) {
        gfx->x = std::trunc(cx);
        // Hung from the top of the body, where a roosting bat meets the ceiling.
        gfx->y = std::round(c.y);
    }
    if (k == SPIDER) drawThread();
    Entity::render();
}

// The thread hangs from its anchor to the top of the body, redrawn every frame.
void Critter::drawThread() {
    auto* sprite = dynamic_cast<Sprite*>(gfx.get());
    if (!sprite) return;
    // Drawn in the sprite's own space, upward from its origin. An anchor at 40 and a body top at
    // 70 give a strip from -30 to 0; at or above the anchor only the old thread is cleared.
    const double length = collider->y - topOfThreadY;
    sprite->graphics.clear();
    if (length <= 0) return;
    sprite->graphics.beginFill(clockwork() ? 0x000000 : 0xFFFFFF, 0.5);
    sprite->graphics.drawRect(0, -length, 1, length);
}
