/*
 * Turns held keys and the rogue's swipe into a character's action, facing and direction bits, and
 * runs the rogue's confusion as a mirrored picture over the view. Each step first counts confusion
 * down, then collects the directions asked for and applies them. The overlay's place in the
 * display list doubles as the flag that it is shown, so confusing adds it and clearing removes it.
 * Its pixels are redrawn separately from the root.
 */
#include "ai/PlayerBrain.h"

#include "Game.h"
#include "engine/Character.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/menu/GameMenu.h"

namespace {

constexpr int W = Game::WIDTH;
constexpr int H = Game::HEIGHT;
// Key codes run from 1 to 255; a slot holding anything else is never held.
constexpr int HIGHEST_KEY_CODE = 255;

// The slot is checked before it indexes the custom keys, so a bad slot reads as not held.
bool slotHeld(int slot) {
    if (slot < 0 || slot >= int(Key::custom.size())) return false;
    const int code = Key::custom[size_t(slot)];
    return code > 0 && code <= HIGHEST_KEY_CODE && Key::customDown(slot);
}

struct Direction {
    int bit;
    int opposite;
    int slot;
    int arrow;
};
// In the order their bits are set.
constexpr std::array<Direction, 4> DIRECTIONS = {{
    {Character::UP, Character::DOWN, Game::UP_KEY, Key::UP},
    {Character::LEFT, Character::RIGHT, Game::LEFT_KEY, Key::LEFT},
    {Character::RIGHT, Character::LEFT, Game::RIGHT_KEY, Key::RIGHT},
    {Character::DOWN, Character::UP, Game::DOWN_KEY, Key::DOWN},
}};

} // namespace

// The offsets bring the flipped picture back into view. The point (10, 20) lands on (310, 20),
// (10, 220) or (310, 220).
const std::array<Matrix, 3> PlayerBrain::CONFUSION_SCALE_TRANSFORMS = {
    Matrix(-1, 0, 0, 1, W, 0), Matrix(1, 0, 0, -1, 0, H), Matrix(-1, 0, 0, -1, W, H)};

// The overlay starts fully transparent and the size of the view. A default-constructed brain has
// none, which is why the other methods test it for null.
PlayerBrain::PlayerBrain(Character* c, const std::shared_ptr<Character>& leader)
    : Brain(c, PLAYER, leader),
      confusionOverlay(std::make_shared<Bitmap>(std::make_shared<BitmapData>(W, H, true, 0))) {}

bool PlayerBrain::isRogue() const {
    return char_ && (char_->type & Character::PLAYER);
}

bool PlayerBrain::overlayShown() const {
    return confusionOverlay && confusionOverlay->parent();
}

void PlayerBrain::main() {
    if (!char_) return;
    if (confusedCount > 0) {
        // A confused minion runs by itself; the rogue only sees her view mirrored.
        if (!isRogue()) {
            Brain::main();
            return;
        }
        // On the frame the count reaches zero the overlay goes, and the keys are still read below.
        if (--confusedCount == 0) clear();
    }
    applyDirections(askedFor());
}

int PlayerBrain::askedFor() const {
    const bool rogue = isRogue();
    const int swipe = rogue && game->mousePressed ? game->getMouseSwipe(true) : 0;
    int asked = 0;
    for (const Direction& d : DIRECTIONS) {
        // The arrows are the rogue's second set of keys in a one-player game; with two players
        // they belong to the minion alone.
        const bool held = rogue ? slotHeld(d.slot) || (swipe & d.bit) ||
                                      (!game->multiplayer && Key::isDown(d.arrow))
                                : Key::isDown(d.arrow);
        if (held) asked |= d.bit;
    }
    return asked;
}

// Opposites cancel. Up and down face only while held; a side's facing stays after it is let go.
void PlayerBrain::applyDirections(int asked) {
    Character& c = *char_;
    for (const Direction& d : DIRECTIONS) {
        const int other = d.opposite;
        // With left and right both held neither counts as pressed, so both action bits drop and
        // the last sideways facing stays.
        const bool pressed = (asked & d.bit) && !(asked & other);
        const bool vertical = d.bit == Character::UP || d.bit == Character::DOWN;
        if (pressed) {
            c.actions |= d.bit;
            // Facing one way removes only the opposite, so up and left can be faced together.
            c.looking = (c.looking | d.bit) & ~other;
        } else {
            c.actions &= ~d.bit;
            if (vertical) c.looking &= ~d.bit;
        }
    }
    // Taken after the loop so that it sees all four updates; other action bits are masked out.
    c.dir = c.actions & (Character::UP | Character::RIGHT | Character::DOWN | Character::LEFT);
}

void PlayerBrain::clear() {
    if (!isRogue()) {
        Brain::clear();
        return;
    }
    // The parent pointer is followed only after overlayShown has proved it is there.
    if (overlayShown()) confusionOverlay->parent()->removeChild(confusionOverlay.get());
    confusedCount = 0;
}

void PlayerBrain::confuse(int frames) {
    Brain::confuse(frames);
    // The base has already taken the new count. An overlay that is up keeps its mirror, so
    // confusing her again doesn't flip the view midway.
    if (!isRogue() || overlayShown() || !confusionOverlay || !game->confusionOverlayHolder) return;
    const Matrix& m = CONFUSION_SCALE_TRANSFORMS[size_t(below(3))];
    confusionOverlay->scaleX = m.a;
    confusionOverlay->scaleY = m.d;
    confusionOverlay->x = m.tx;
    confusionOverlay->y = m.ty;
    game->confusionOverlayHolder->addChild(confusionOverlay);
}

void PlayerBrain::flee(const std::shared_ptr<Character>& from) {
    Brain::flee(from);
    if (char_ && char_->collider) char_->collider->vx = 0;
}

void PlayerBrain::renderConfusion() {
    if (!confusionOverlay || !game->root) return;
    // The overlay lies under the root, so left visible it would be drawn into its own picture.
    DisplayObject* hidden[3] = {confusionOverlay.get(), game->gameMenu.get(), Game::dialog.get()};
    bool was[3] = {};
    for (int i = 0; i < 3; ++i)
        if (hidden[i]) {
            was[i] = hidden[i]->visible;
            hidden[i]->visible = false;
        }
    confusionOverlay->bitmapData->draw(*game->root);
    // Each gets back the visibility it had, so a dialog that was already hidden stays hidden.
    for (int i = 2; i >= 0; --i)
        if (hidden[i]) hidden[i]->visible = was[i];
}
