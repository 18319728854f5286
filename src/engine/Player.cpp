/*
 * Steps the rogue through each frame and keeps menu, bars, camera and level changes in line with
 * her. A portal she touches is kept as her contact; pressing down there opens a dialog, agreeing
 * starts the exit walk, and the end of that walk starts the transition to the next level. Most
 * overrides let the base character act first and then show the outcome in the interface. One
 * shared flag, canMenuAction, records whether her commands are open, so menus change only when
 * that does.
 */
#include "engine/Player.h"

#include "engine/Sleep.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "ai/PlayerBrain.h"
#include "engine/FadeLight.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Portal.h"
#include "engine/Sleep.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Amf3Value.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/MiniMap.h"
#include "ui/ProgressBar.h"
#include "ui/Transition.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/MissileButton.h"

// Static, so they outlast any one player object; exitLevel fills them in as she leaves.
int Player::previousLevel = 0;
int Player::previousPortalType = 0;
int Player::previousMapType = 2;

namespace {

constexpr double TILE = Tile::SCALE;

// Tolerates a missing option, so callers need test only the menu that holds it.
void setOption(const std::shared_ptr<MenuOption>& option, bool on) {
    if (option) option->active = on;
}

void refreshMenu() {
    if (Entity::game && Entity::game->gameMenu) Entity::game->gameMenu->update();
}

std::string stateName(int state) {
    switch (state) {
    case Character::WALKING:
        return "WALKING";
    case Character::LUNGING:
        return "LUNGING";
    case Character::QUICKENING:
        return "QUICKENING";
    case Character::EXITING:
        return "EXITING";
    case Character::ENTERING:
        return "ENTERING";
    case Character::STUNNED:
        return "STUNNED";
    // States without a name of their own print as an empty string.
    default:
        return "";
    }
}

} // namespace

Player::Player() {
    type = PLAYER;
    name = ROGUE;
    level = 1;
    addToEntities = false;
    free = true;
    stepNoise = true;
    brain = std::make_shared<PlayerBrain>();
}

Player::Player(std::shared_ptr<DisplayObject> mc, double x, double y)
    : Character(std::move(mc), x, y, ROGUE, PLAYER, 1, false) {
    active = true;
    dir = RIGHT;
    actions = 0;
    callMain = false;
    stepNoise = true;
    free = true;
    // -1 means no search is running; main skips the search step while it holds.
    searchRadius = -1;
    canMenuAction = true;
    uniqueNameStr = UserData::settings["ascended"].toBool() ? ASCENDED_UNIQUE_NAME_STR
                                                            : DEFAULT_UNIQUE_NAME_STR;
    cameraDisplacement = Point(0, 0);
    missileIgnore |= Collider::PLAYER | Collider::MINION | Collider::PLAYER_MISSILE;
    addSideBits();
    // Her own light; the light map lights around it from the next frame.
    light = DEFAULT_LIGHT_RADIUS;
    xp = 0;
    if (game && game->playerXpBar) game->playerXpBar->setValue(0, 1);
    brain = std::make_shared<PlayerBrain>(this);
}

// Null when there is no brain or it is of another kind, so the result needs a test.
PlayerBrain* Player::playerBrain() const {
    return dynamic_cast<PlayerBrain*>(brain.get());
}

void Player::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                            int32_t state, bool positionByBase) {
    Character::createCollider(x, y, properties, ignoreProperties, state, positionByBase);
    addSideBits();
}

// Her side's bits; the base builds the body before her own part of the object exists.
void Player::addSideBits() {
    // Safe to repeat, since bits are added with OR and the stomp bits are set to the same value;
    // the constructor and createCollider both call it.
    if (!collider) return;
    collider->properties |= Collider::PLAYER;
    collider->ignoreProperties |=
        Collider::PLAYER | Collider::MINION | Collider::PLAYER_MISSILE | Collider::HORROR;
    collider->stompProperties = Collider::MONSTER;
}

void Player::hitFloor() {
    Character::hitFloor();
    queueSound("thud");
}

void Player::main() {
    // While she waits to walk in, nothing else of her is stepped.
    if (!stepDelayedEntry()) return;
    stepWithBrain();
    if (searchRadius != -1) stepSearch();
    stepExitOrContact();
    stepCameraLookAhead();
    stepCommandGating();
    if (game && game->playerActionBar) game->playerActionBar->setValue(attackCount, 1);
    // Runs after the contact step, which therefore sees the readiness of the frame before. A key
    // has to be up in one frame before its press can open the exit in a later one.
    stepExitReadiness();
    stepDisarmPenalty();
}

// False while she still waits to walk in.
bool Player::stepDelayedEntry() {
    // Zero means no entry is pending. A count of 3 gives two frames of waiting; on the third it
    // reaches 0, she enters, and the rest of that frame runs as usual.
    if (enterCount == 0) return true;
    if (--enterCount != 0) return false;
    enterLevel(portal.lock(), RIGHT);
    return true;
}

void Player::stepExitOrContact() {
    // While entering she neither walks out nor looks for portals, so the one she comes through
    // can't catch her at once.
    if (state == EXITING) {
        stepExitWalk();
    } else if (state != ENTERING) {
        // A contact found in this frame gets its first step in the next one.
        if (portalContact)
            stepContact();
        else
            findContact();
    }
}

void Player::stepContact() {
    auto* menu = game ? game->gameMenu.get() : nullptr;
    // Actions switched off, as exitLevel does, come back once her body is in a world and she
    // stands at a portal.
    if (collider && collider->world && menu && menu->actionsOption &&
        !menu->actionsOption->active) {
        setActionsAndInventory(true);
        refreshMenu();
    }
    // This refers to the portal behind the contact, which takeServingPortal may swap, so it is not
    // read after that call.
    const Portal& p = *portalContact;
    // The contact ends as soon as she stops walking, is on another row or no longer overlaps the
    // portal.
    if (state != WALKING || p.mapY != mapY || !collider || !collider->intersects(p.rect)) {
        portalContact.reset();
        return;
    }
    if (!p.playerPortal) takeServingPortal();
    const bool pressed = exitKeyPressReady && Key::keysPressed > 0;
    const bool swiped = exitSwipeReady && game && game->mousePressed;
    // The comparison is exact, so down held together with a sideways direction does not count.
    if (dir == DOWN && (pressed || swiped)) openExitDialog();
}

void Player::findContact() {
    if (!game || !collider || state != WALKING) return;
    // The first portal in the list that serves her and overlaps her wins.
    for (const auto& p : game->portals)
        if (p->playerPortal && collider->intersects(p->rect)) {
            portalContact = p;
            return;
        }
}

// The portal she stands on stopped serving her (the overworld's stairs as the way home opens
// on their tile): one that serves her there takes its place, else she keeps the old one.
void Player::takeServingPortal() {
    // The old portal is moved aside so that an empty contact after the search clearly means none
    // was found; then it is put back.
    auto retired = std::move(portalContact);
    findContact();
    if (!portalContact) portalContact = std::move(retired);
}

void Player::openExitDialog() {
    // Down may stay pressed for many frames, so an open dialog must block a second one.
    if (Game::dialog || !portalContact) return;
    // Runs when she agrees, not when the dialog opens, so it uses the contact held at that moment;
    // exitLevel does nothing if that is null. It holds a bare this, so she must outlive the
    // dialog.
    auto leave = [this] {
        exitLevel(portalContact);
        disarmableTraps.clear();
        refreshMenu();
    };
    // During the end event the ending portal asks its own question, and any other portal gives a
    // message with no way to leave.
    if (game && game->endGameEvent && portalContact->type == Portal::ENDING)
        Game::dialog = Dialog::open("the end",
                                    "you cannot take items through the portal.\n\n"
                                    "are you sure you want to leave right now?",
                                    leave, Dialog::emptyCallback);
    else if (game && game->endGameEvent)
        Game::dialog = Dialog::open(
            "hey", "trying to tell a bit of story here.\ndo you mind waiting a moment?");
    else
        Game::dialog = Dialog::open("exit level",
                                    "this level may not be the same when you return, are you sure?",
                                    leave, Dialog::emptyCallback);
}

// Starts the walk out: shuts the menus, notes where she leaves from, picks a direction and takes
// her body out of the world. From then on stepExitWalk moves her each frame.
void Player::exitLevel(const std::shared_ptr<Portal>& through) {
    if (!through) return;
    setActionsAndInventory(false);
    refreshMenu();
    portal = through;
    // Centres her drawing on the portal's tile, so the walk has a fixed start: column 12 gives
    // 12.5 tiles.
    if (gfx) gfx->x = (through->mapX + 0.5) * TILE;
    state = EXITING;
    const int here = game && game->map ? game->map->level : 0;
    previousLevel = here;
    previousPortalType = through->type;
    previousMapType = game && game->map ? game->map->type : Map::MAIN_DUNGEON;
    // Lower level numbers lie to the left and higher ones to the right: from level 5 to level 3
    // she walks left. On an equal level she goes the way she looks, with up and down masked off.
    if (through->targetLevel < here) {
        dir = looking = LEFT;
    } else if (through->targetLevel > here) {
        dir = looking = RIGHT;
    } else {
        dir = looking & (LEFT | RIGHT);
    }
    if (collider) {
        // Without collisions the walk can carry her drawing into walls and floor; that is why
        // stepExitWalk moves gfx directly.
        if (collider->world) collider->world->removeCollider(collider);
        collider->ignoreProperties &= ~Collider::LEDGE;
    }
}

void Player::stepExitWalk() {
    moving = true;
    auto through = portal.lock();
    // The portal is held weakly. Once it is gone or has been released, the walk simply stands
    // still.
    if (!through || !gfx) return;
    const double step = dir & RIGHT ? STAIRS_SPEED : -STAIRS_SPEED;
    bool done = false;
    if (through->type == Portal::STAIRS) {
        const int here = game && game->map ? game->map->level : 0;
        const bool down = through->targetLevel > here;
        // The bottom edge of the portal's tile, the height at which she stands.
        const double floor = (through->mapY + 1) * TILE;
        // Nothing moves while the move count is 0. After that x and y change by the same amount,
        // so she follows a diagonal stair.
        if (moveCount != 0) {
            gfx->x += step;
            gfx->y += down ? STAIRS_SPEED : -STAIRS_SPEED;
        }
        // On stairs the height decides: the walk ends PORTAL_DISTANCE below the floor going down,
        // or the same distance above it going up.
        done = down ? gfx->y >= floor + PORTAL_DISTANCE : gfx->y <= floor - PORTAL_DISTANCE;
    } else {
        // Matches her walking pace by applying the damping by hand, since her body is out of the
        // world; the default serves when she has none.
        const double stride = speed * (collider ? collider->dampingX : Collider::DEFAULT_DAMPING_X);
        gfx->x += dir & RIGHT ? stride : -stride;
        // On level ground the walk ends PORTAL_DISTANCE beyond the tile's far edge in the
        // direction she goes.
        done = dir & RIGHT ? gfx->x > (through->mapX + 1) * TILE + PORTAL_DISTANCE
                           : gfx->x < through->mapX * TILE - PORTAL_DISTANCE;
    }
    if (done) finishExitWalk();
}

void Player::finishExitWalk() {
    auto through = portal.lock();
    // Releasing the portal makes this happen once: her state stays EXITING while the transition
    // plays, and stepExitWalk returns early without a portal.
    portal.reset();
    if (!through || !game) return;
    if (through->type == Portal::ENDING) {
        print(nameToString() + " ascended");
        Game* g = game;
        if (g->transition) g->transition->init([g] { g->epilogueInit(); }, nullptr, "epilogue");
        return;
    }
    print(Portal::usageMsg(through->type, through->targetLevel, through->targetType));
    // Copied out of the portal because the transition uses them later, when the portal may no
    // longer exist.
    const int targetLevel = through->targetLevel, targetType = through->targetType;
    std::string caption = Map::getName(targetLevel, targetType);
    Amf3Value visited = UserData::gameState["visitedHash"];
    if (!visited.isObject()) {
        visited = Amf3Value::object();
        UserData::gameState["visitedHash"] = visited;
    }
    // A level's name is shown as the caption on the first visit only; later visits clear it.
    if (visited[caption].toBool())
        caption.clear();
    else
        visited[caption] = true;
    Game* g = game;
    if (!g->transition) return;
    // The level is changed inside the callback, then the renderer runs once, and only then is the
    // light brought up, so each step works on the new level.
    g->transition->init(
        [g, targetLevel, targetType] {
            g->setLevel(targetLevel, targetType);
            if (g->renderer) g->renderer->main();
            lightFirstFrame(*g);
        },
        nullptr, caption);
}

// Behind the black the new level's darkness catches up with her light, so that the fade opens
// on her surroundings lit; the areas have no darkness.
void Player::lightFirstFrame(Game& g) {
    if (!g.map || g.map->type == Map::AREA || !g.lightMap) return;
    for (int i = 0; i < FIRST_FRAME_LIGHT_UPDATES; ++i)
        g.lightMap->main();
    if (g.miniMap) g.miniMap->render();
}

// Shifts the camera's aim towards where she looks, at double speed if she also moves that way. The
// limit is tested before the step, so the shift may end slightly past it.
void Player::stepCameraLookAhead() {
    Point& d = cameraDisplacement;
    if (looking & RIGHT) {
        if (d.x < CAMERA_DISPLACEMENT_X) {
            d.x += CAMERA_DISPLACE_SPEED;
            if (dir & RIGHT) d.x += CAMERA_DISPLACE_SPEED;
        }
    } else if (looking & LEFT) {
        if (d.x > -CAMERA_DISPLACEMENT_X) {
            d.x -= CAMERA_DISPLACE_SPEED;
            if (dir & LEFT) d.x -= CAMERA_DISPLACE_SPEED;
        }
    } else if (std::abs(d.x) > 1) {
        // Looking neither way, the shift returns by 1 a frame and stops within 1 of the middle:
        // -3, -2, -1. Going on could make it swing about zero.
        d.x += d.x > 0 ? -1 : 1;
    }
    // A fall counts as looking down, so the camera shows where she will land.
    const bool falling = collider && collider->state == Collider::FALL && state == WALKING;
    // Up and down the camera shifts at half the sideways speed.
    const double half = CAMERA_DISPLACE_SPEED * 0.5;
    if ((looking & DOWN) || falling) {
        if (d.y < CAMERA_DISPLACEMENT_Y) {
            d.y += half;
            if ((dir & DOWN) || (falling && collider->world)) d.y += half;
        }
    } else if (looking & UP) {
        if (d.y > -CAMERA_DISPLACEMENT_Y) {
            d.y -= half;
            if (dir & UP) d.y -= half;
        }
    } else if (std::abs(d.y) > 1) {
        d.y += d.y > 0 ? -1 : 1;
    }
}

void Player::stepCommandGating() {
    // Commands open only when she walks and her attack has fully recharged. The menus are touched
    // just when this changes, not in every frame.
    const bool ready = state == WALKING && attackCount >= 1;
    if (ready && !canMenuAction)
        unlockMenuActions();
    else if (!ready && canMenuAction)
        lockMenuActions();
}

// Readiness means the input was let go, so a key or touch still held on reaching a portal can't
// open the exit. In dogmatic mode it is enough that down is released, whatever else is held.
void Player::stepExitReadiness() {
    const bool dogmatic = game && game->dogmaticMode;
    exitKeyPressReady = Key::keysPressed == 0 || (dogmatic && !(dir & DOWN));
    exitSwipeReady = (dir == 0 || (dogmatic && !(dir & DOWN))) && state == WALKING;
    // Rearms the key warning by the same rule, with up in place of down.
    if (Key::keysPressed == 0 || (dogmatic && !(dir & UP))) keyWarning = false;
}

bool Player::missileCondition() const {
    return Minion::missileCondition(*this);
}

void Player::lockMenuActions() {
    // Set first, so that a second lock is skipped by callers that test it.
    canMenuAction = false;
    auto* menu = game ? game->gameMenu.get() : nullptr;
    if (menu && menu->inventoryList) setOption(menu->inventoryList->throwRuneOption, false);
    if (game && game->missileButton && Game::MOBILE) {
        // On mobile the button stays in place but half faded, as long as she has something to
        // shoot or throw; elsewhere its look is left alone here.
        game->missileButton->visible = missileCondition();
        game->missileButton->alpha = 0.5;
    }
    if (menu) setOption(menu->missileOption, false);
    if (game && game->playerActionBar) game->playerActionBar->update();
    refreshMenu();
}

void Player::unlockMenuActions() {
    canMenuAction = true;
    auto* menu = game ? game->gameMenu.get() : nullptr;
    // Worked out once for both the menu option and the button, so they agree. Unlike throwing a
    // rune, shooting also depends on this condition.
    const bool missiles = missileCondition();
    if (menu) setOption(menu->missileOption, missiles);
    if (game && game->missileButton) {
        game->missileButton->visible = missiles;
        game->missileButton->alpha = 1;
    }
    if (menu && menu->inventoryList) setOption(menu->inventoryList->throwRuneOption, true);
    refreshMenu();
    if (game && game->playerActionBar) {
        // Undoes the disabled colour a stun, smite or quickening may have left; it is set before
        // update so that the bar is refreshed with it.
        game->playerActionBar->barCol = Game::DEFAULT_BAR_COL;
        game->playerActionBar->update();
    }
}

void Player::disableActionBar() {
    // The colour goes first because locking updates the bar. If commands are already locked, only
    // the colour changes here.
    if (game && game->playerActionBar) game->playerActionBar->barCol = Game::DISABLED_BAR_COL;
    if (canMenuAction) lockMenuActions();
}

void Player::setActionsAndInventory(bool on) {
    auto* menu = game ? game->gameMenu.get() : nullptr;
    if (!menu) return;
    setOption(menu->actionsOption, on);
    setOption(menu->inventoryOption, on);
}

// Stun, quicken and smite all shut her commands right after the base has acted. stepCommandGating
// opens them again once she walks with a full attack count.
void Player::applyStun(double delay) {
    Character::applyStun(delay);
    disableActionBar();
}

void Player::quicken() {
    Character::quicken();
    disableActionBar();
}

void Player::smite(int blowDir, double damage) {
    Character::smite(blowDir, damage);
    disableActionBar();
}

void Player::applyDamage(double n, const std::string& source, double knockback, bool critical,
                         Character* aggressor, bool defaultSound) {
    Character::applyDamage(n, source, knockback, critical, aggressor, defaultSound);
    // The bar gets the new health before its glow is read, so the red flash depends on her state
    // after the hit.
    updateHealthBar();
    if (game && game->playerHealthBar && game->playerHealthBar->glowActive && renderer)
        renderer->painHurtAlpha = 0.5;
}

void Player::applyHealth(double n) {
    Character::applyHealth(n);
    updateHealthBar();
}

void Player::updateHealthBar() {
    if (game && game->playerHealthBar) game->playerHealthBar->setValue(health, totalHealth);
}

// The scene starts and ends with her sleep; the minion wakes with her, silently.
void Player::setAsleep(bool value) {
    // Remembered before the base changes it, so the sleep scene starts or ends only on a real
    // change; setting the same value twice leaves it alone.
    const bool was = asleep;
    Character::setAsleep(value);
    // The flag is written directly, without the minion's own setAsleep.
    if (!value && game && game->minion) game->minion->asleep = false;
    if (game && game->sleep && value != was) {
        if (value)
            game->sleep->activate();
        else
            game->sleep->deactivate();
    }
    if (game) game->changeMusic();
}

void Player::changeName(int newName, std::shared_ptr<DisplayObject> newGfx) {
    Character::changeName(newName, std::move(newGfx));
    auto* menu = game ? game->gameMenu.get() : nullptr;
    if (!throwable || !menu || !menu->missileOption) return;
    // A throwable whose curse is revealed can be used only if she is undead in the new form, and
    // an indifferent form can use none.
    menu->missileOption->active =
        !indifferent && (throwable->holyState != Item::CURSE_REVEALED || undead);
    Minion::labelMissileOption(*menu->missileOption, *this);
}

std::shared_ptr<Item> Player::equip(const std::shared_ptr<Item>& item, bool throwing) {
    // A refused item returns null before any menu or button has changed.
    if (!Character::equip(item, throwing)) return nullptr;
    // Putting an item on brings a hidden curse to light.
    if (item->holyState == Item::CURSE_HIDDEN) item->revealCurse();
    auto* menu = game ? game->gameMenu.get() : nullptr;
    if (item->type == Item::WEAPON) {
        // While commands are locked the option stays off even for a usable missile weapon;
        // unlockMenuActions tests the condition again later.
        const bool missiles = canMenuAction && missileCondition();
        if (menu && menu->missileOption) {
            menu->missileOption->active = missiles;
            if (missiles) Minion::labelMissileOption(*menu->missileOption, *this);
        }
        if (game && game->missileButton) game->missileButton->visible = missiles;
    } else if (item->type == Item::ARMOUR && menu) {
        // Jumping is read again after armour is put on, since the base may have changed it.
        setOption(menu->jumpOption, canJump);
    }
    showInInventory(*item);
    return item;
}

std::shared_ptr<Item> Player::unequip(const std::shared_ptr<Item>& item) {
    // Tested before the base takes the item off, because afterwards her weapon and throwable may
    // no longer match it.
    const bool missile =
        item && (item == throwable || (item == weapon && (item->range & Item::MISSILE)));
    if (missile) {
        if (auto* menu = game ? game->gameMenu.get() : nullptr)
            setOption(menu->missileOption, false);
        if (game && game->missileButton) game->missileButton->visible = false;
    }
    auto taken = Character::unequip(item);
    if (taken && taken->type == Item::ARMOUR && game && game->gameMenu)
        setOption(game->gameMenu->jumpOption, canJump);
    // The inventory is told only about an item that really came off; a refusal passes null back.
    if (taken) showInInventory(*taken);
    return taken;
}

bool Player::shoot(int kind, std::shared_ptr<Effect> effect, std::shared_ptr<Item> rune) {
    // The effect and rune are moved into the base call and must not be used after it. A shot that
    // fails leaves her commands open.
    if (!Character::shoot(kind, std::move(effect), std::move(rune))) return false;
    if (canMenuAction) lockMenuActions();
    return true;
}

void Player::prepareToEnter(const std::shared_ptr<Portal>& through) {
    // stepDelayedEntry counts this down and then enters through the portal, provided it still
    // exists.
    enterCount = ENTER_DELAY;
    portal = through;
}

void Player::snapCamera() {
    if (!renderer || !renderer->camera || !collider) return;
    // Aims at the middle of her body across and at its top edge, plus the look-ahead, then skips
    // the pan so that the view jumps there.
    renderer->camera->setTarget(collider->x + collider->width * 0.5 + cameraDisplacement.x,
                                collider->y + cameraDisplacement.y);
    renderer->camera->skipPan();
}

void Player::tidyUp() {
    if (gfx) gfx->visible = false;
    if (game) game->mousePressed = false;
    moving = false;
    // Her tile is lost here, so anything that needs it has to run first.
    mapX = mapY = 0;
}

void Player::addXP(double n) {
    if (!active || level >= Game::MAX_LEVEL) return;
    const auto& table = Content::xpTable;
    auto entry = [&](int l) {
        // Level numbers are clamped to the table, so a level beyond its end uses the last entry.
        return table.empty() ? 0.0 : table[size_t(std::clamp(l, 0, int(table.size()) - 1))];
    };
    // Entries are running totals, and one gain can bring several levels. With 100 for level 1 and
    // 250 for level 2, 90 XP plus 200 makes 290 and passes both; a total exactly equal to an entry
    // does not. The loop relies on levelUp raising the level.
    while (level < Game::MAX_LEVEL && xp + n > entry(level))
        levelUp();
    // Added after the loop, so the gain is counted once; on reaching the top level it is dropped.
    if (level < Game::MAX_LEVEL) xp += n;
    updateXPBar();
}

void Player::updateXPBar() {
    if (!game || !game->playerXpBar) return;
    ProgressBar& bar = *game->playerXpBar;
    if (level >= Game::MAX_LEVEL) {
        // At the top level there is nothing more to gain, so the bar stands full in the disabled
        // colour.
        bar.barCol = Game::DISABLED_BAR_COL;
        bar.setValue(1, 1);
        return;
    }
    const auto& table = Content::xpTable;
    if (table.empty()) return;
    auto entry = [&](int l) { return table[size_t(std::clamp(l, 0, int(table.size()) - 1))]; };
    // Shows progress within the level: between entries of 100 and 250, 175 XP reads as 75 of 150.
    bar.setValue(xp - entry(level - 1), entry(level) - entry(level - 1));
}

void Player::levelUp() {
    Character::levelUp();
    // The minion rises along with her, one level for each of hers.
    if (game && game->minion) game->minion->levelUp();
    if (game && game->levelNumGfx)
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(game->levelNumGfx))
            clip->gotoAndStop(level);
}

void Player::death(const std::string& cause, bool decapitation, Character* aggressor) {
    if (!active) return;
    Character::death(cause, decapitation, aggressor);
    queueSound("rogueDeath");
    if (brain) brain->clear();
    // The base has normally cleared this; the test covers the case where it left her active. A
    // spare life revives her, and without one the game ends.
    if (!active) {
        if (game && game->lives > 0) {
            active = true;
            // Her body returns to the world before she is healed and the life is taken.
            if (collider && game->world) game->world->restoreCollider(collider);
            // Her total less the overkill, but never so much overkill that she comes back dead.
            applyHealth(std::max(totalHealth, REVIVED_HEALTH - health));
            game->loseLife();
        } else {
            // This needs a shared owner already, and the copy keeps her alive while her entry
            // leaves the list.
            auto self = std::static_pointer_cast<Character>(shared_from_this());
            auto& side = Brain::playerCharacters;
            side.erase(std::remove(side.begin(), side.end(), self), side.end());
            if (game && game->gameMenu) game->gameMenu->death();
            // Must come before tidyUp, which resets the tile the light is placed on.
            FadeLight::create(FadeLight::DEATH, mapX, mapY);
            tidyUp();
            // The death is noted in the running game and in the lasting settings before both are
            // pushed, so what is stored includes it.
            UserData::gameState["dead"] = true;
            UserData::settings["hasDied"] = true;
            UserData::push();
            if (game) game->trackEvent("player death", game->levelLabel());
        }
    }
    // The screen shakes whether she was revived or not.
    if (renderer) renderer->shake(0, 5);
}

Amf3Value Player::toXML() const {
    Amf3Value xml = Character::toXML();
    // XP is added to the character's own element, and only when the base returned one.
    if (xml.isXml()) xml.xml().append_attribute("xp") = xp;
    return xml;
}

std::string Player::toString() const {
    // Gives the body as position and size, or null without one, followed by the state's name.
    std::string body = collider
                           ? "(" + std::to_string(collider->x) + "," + std::to_string(collider->y) +
                                 "," + std::to_string(collider->width) + "," +
                                 std::to_string(collider->height) + ")"
                           : "null";
    return "(" + body + "," + stateName(state) + ")";
}
