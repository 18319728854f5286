// A character drawn into the screen bitmap each frame: where its clip stands and faces, the
// walk counter and footsteps, the pose frame, its worn items, banner, and the overlays.
#include <algorithm>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/Portal.h"
#include "gfx/BlitClip.h"
#include "gfx/ItemClip.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "sound/SoundQueue.h"

namespace {

constexpr double FADE_IN_STEP = 0.1;
constexpr double STUN_STARS_RISE = 2;
constexpr int TWINKLE_SPREAD = 20;

MovieClip* asClip(const std::shared_ptr<DisplayObject>& gfx) {
    return dynamic_cast<MovieClip*>(gfx.get());
}

const Point* pointOf(const MovieClip* clip, const char* name) {
    return clip ? clip->namedPoint(name) : nullptr;
}

// The item table's position of an armour: only hats sit at the clip's armour point.
// The item's own position, set from the table with its stats.
bool isHat(const Item& armour) {
    return armour.position == Item::HAT;
}

// The one tent every sleeping rogue is drawn as.
std::shared_ptr<DisplayObject> tentClip(const Game& game) {
    static std::shared_ptr<DisplayObject> tent;
    if (!tent && game.library) tent = game.library->newClip("TentMC");
    return tent;
}

// A worn special item takes its frame from the wearer's pose.
void followWearer(Character& wearer, const std::shared_ptr<Item>& item) {
    if (auto* clip = ItemClip::of(item.get())) clip->render(wearer, asClip(wearer.gfx));
}

} // namespace

void Character::render() {
    if (!gfx) return;
    if (!collider) {
        // nothing to stand on or animate by: drawn where the graphic stands
        drawGfx();
        return;
    }
    placeClip();
    faceLooking();
    scriptLayerHold();
    if (asleep) {
        drawTent();
        return;
    }
    countWalk();
    showPoseFrame();
    fadeIn();
    if (gfx->visible && game && equipmentGfxLayerUpdateCount == game->frameCount)
        setEquipmentGfxLayers();
    placeWeapon();
    followWearer(*this, weapon);
    placeThrowable();
    followWearer(*this, throwable);
    placeArmour();
    followWearer(*this, armour);
    showBanner();
    if (gfx->visible) drawClip();
}

// While walking through a portal the walk moves the clip itself.
void Character::placeClip() {
    if (!portal.expired()) return;
    gfx->x = static_cast<int>(collider->x + collider->width * 0.5 + 0.5);
    gfx->y = static_cast<int>(collider->y + collider->height + 0.5);
}

void Character::faceLooking() {
    if (looking & LEFT)
        gfx->scaleX = -1;
    else if (looking & RIGHT)
        gfx->scaleX = 1;
}

// A sleeping character is not drawn; the rogue shows as the tent in her place.
void Character::drawTent() {
    if (!(type & PLAYER) || !game || !renderer || !renderer->bitmapData || !renderer->bitmap)
        return;
    const auto tent = tentClip(*game);
    if (!tent) return;
    matrix = Matrix();
    matrix.tx = gfx->x - tent->width() * 0.5 - renderer->bitmap->x;
    matrix.ty = gfx->y - SCALE - renderer->bitmap->y;
    renderer->bitmapData->draw(*tent, matrix, gfx->colorTransform);
}

// The walk frame changes every MOVE_DELAY frames and a footstep falls on every second change.
void Character::countWalk() {
    if (state != WALKING && state != EXITING && state != ENTERING) return;
    if (!moving) {
        moveCount = 0;
        return;
    }
    if (stepNoise && moveCount == 0 && moveFrame == 0 && !(collider->pressure & looking) && game &&
        game->soundQueue) {
        const int kind = collider->state == Collider::STACK ? FLOOR_STEP_SOUND : LADDER_STEP_SOUND;
        game->soundQueue->add(
            STEP_SOUNDS[static_cast<size_t>(kind)][static_cast<size_t>(stepSound)]);
        stepSound ^= 1;
    }
    moveCount = (moveCount + 1) % MOVE_DELAY;
    if (moveCount == 0) moveFrame ^= 1;
}

const char* Character::poseLabel() const {
    const bool walkFrame = moveFrame != 0;
    switch (state) {
    case WALKING:
        if (collider->state == Collider::STACK)
            return moving && !(collider->pressure & looking & (LEFT | RIGHT))
                       ? (walkFrame ? "move1" : "move0")
                       : "idle";
        if (collider->state == Collider::HOVER) return walkFrame ? "climb1" : "climb0";
        return "move1";
    case LUNGING:
        return "lunge";
    case QUICKENING:
        return "quicken";
    case EXITING:
    case ENTERING:
        return walkFrame ? "move1" : "move0";
    case STUNNED:
        return "stun";
    case SMITED:
        return "smited";
    default:
        return nullptr;
    }
}

// A clip missing the label keeps its frame.
void Character::showPoseFrame() {
    MovieClip* clip = asClip(gfx);
    const char* label = poseLabel();
    if (clip && label && clip->currentLabel() != label) clip->gotoAndStop(std::string(label));
    // the back-strike is drawn as a blow to the rear
    if (backLunge()) {
        if (looking & RIGHT)
            gfx->scaleX = -1;
        else if (looking & LEFT)
            gfx->scaleX = 1;
    }
}

void Character::fadeIn() {
    if (gfx->alpha < 1) gfx->alpha = std::min(1.0, gfx->alpha + FADE_IN_STEP);
}

void Character::placeWeapon() {
    if (!weapon || !weapon->gfx) return;
    const MovieClip* clip = asClip(gfx);
    const Point* hand = pointOf(clip, "weapon");
    if (!hand) {
        setEquipmentGfxLayers();
        return;
    }
    showHeld(*weapon->gfx, *hand, pointOf(clip, "throwable"));
}

void Character::placeThrowable() {
    if (!throwable || !throwable->gfx) return;
    const MovieClip* clip = asClip(gfx);
    const Point* hand = pointOf(clip, "throwable");
    if (hand) showHeld(*throwable->gfx, *hand, pointOf(clip, "weapon"));
}

// Hidden on a ladder; else in its own hand, or in the other one during a back lunge.
void Character::showHeld(DisplayObject& held, const Point& hand, const Point* otherHand) const {
    held.visible = collider->state != Collider::HOVER;
    if (!held.visible) return;
    const Point& at = backLunge() && otherHand ? *otherHand : hand;
    held.x = at.x;
    held.y = at.y;
}

// Other armour stays at the clip's origin.
void Character::placeArmour() {
    if (!armour || !armour->gfx || !isHat(*armour)) return;
    const Point* head = pointOf(asClip(gfx), "armour");
    if (!head) return;
    armour->gfx->x = head->x;
    armour->gfx->y = head->y;
}

// Over the clip while climbing, under it otherwise.
void Character::showBanner() {
    MovieClip* banner = asClip(bannerGfx);
    if (!banner) return;
    auto* holder = banner->parent();
    const bool climbing = state == WALKING && collider->state == Collider::HOVER;
    const char* label = climbing ? "climb" : "idle";
    if (banner->currentLabel() == label) return;
    if (holder) holder->setChildIndex(banner, climbing ? holder->numChildren() - 1 : 0);
    banner->gotoAndStop(std::string(label));
}

void Character::drawClip() {
    if (const auto through = portal.lock()) {
        // only within the doorway
        if (!renderer || !renderer->bitmap) return;
        const Rectangle doorway(through->rect.x - renderer->bitmap->x,
                                through->rect.y - renderer->bitmap->y, through->rect.width,
                                through->rect.height);
        drawGfx(&doorway);
    } else {
        drawGfx();
        drawOverlays();
    }
    twinkle();
}

void Character::drawOverlays() {
    if (!renderer || !renderer->bitmapData || !renderer->bitmap || !game) return;
    const int x = static_cast<int>(gfx->x - renderer->bitmap->x);
    const int y = static_cast<int>(gfx->y - renderer->bitmap->y);
    const int frame = game->frameCount;
    auto draw = [&](BlitClip* blit, int atY, int shift) {
        if (!blit || blit->totalFrames <= 0) return;
        blit->x = x;
        blit->y = atY;
        blit->render(*renderer->bitmapData, (frame + shift) % blit->totalFrames);
    };
    const bool confused = brain && brain->confusedCount > 0;
    if (state == STUNNED || confused)
        draw(renderer->stunBlit.get(), static_cast<int>(y - STUN_STARS_RISE - collider->height), 0);
    if (protectionModifier < 1) draw(renderer->protectionBlit.get(), y, 0);
    if (thorns > 0 && renderer->thornsBlit)
        draw(renderer->thornsBlit.get(), y, renderer->thornsBlit->totalFrames / 2);
}

void Character::twinkle() {
    if (name != VAMPIRE || rank != ELITE || !game || !renderer) return;
    if (twinkleCount > 0) {
        --twinkleCount;
        return;
    }
    const Collider& c = *collider;
    const double x = c.x + game->random.range(c.width), y = c.y + game->random.range(c.height);
    // Its own twinkle again when the last one has ended, else a fresh one.
    if (!renderer->replayFX(twinkleFx, x, y, renderer->twinkleBlit))
        renderer->addFX(x, y, renderer->twinkleBlit);
    twinkleCount = Item::TWINKLE_DELAY + game->random.rangeInt(TWINKLE_SPREAD);
}
