#pragma once
#include <array>
#include <memory>

#include "ai/Brain.h"
#include "runtime/Matrix.h"

class Bitmap;

// The brain of the rogue and, in two-player mode, of the minion: the held keys and (for the
// rogue) the swipe become the intent bits. It shows the rogue's confusion by covering the view
// with a mirrored copy of it.
class PlayerBrain : public Brain {
  public:
    // A left-right mirror, a top-bottom mirror, and both (a half turn) of the 320 x 240 view.
    static const std::array<Matrix, 3> CONFUSION_SCALE_TRANSFORMS;

    // Shown in the root's confusion-overlay layer while the rogue is confused.
    std::shared_ptr<Bitmap> confusionOverlay;

    // An unattached brain (a rogue under construction); it reads nothing.
    PlayerBrain() = default;
    PlayerBrain(Character* c, const std::shared_ptr<Character>& leader = nullptr);

    void main() override;
    void clear() override;
    void confuse(int delay) override;
    // Also stops her sideways run at once, even when she already flees from the same one.
    void flee(const std::shared_ptr<Character>& from) override;
    // Redraws the overlay from the root, with the overlay, game menu and dialog hidden.
    void renderConfusion();

  private:
    bool isRogue() const;
    bool overlayShown() const;
    // The direction bits asked for this frame.
    int askedFor() const;
    void applyDirections(int asked);
};
