#pragma once
#include <memory>

#include "engine/Character.h"

// A temporary skeleton ally let out of a minion portal: follows the rogue at a distance
// that widens with the party, and leaves play for the rest of the visit when it strays.
class MinionClone : public Character {
  public:
    // Use make: a clone joins the player side once it exists.
    MinionClone(std::shared_ptr<DisplayObject> gfx, double x, double y, int name, int type,
                int level);
    static std::shared_ptr<MinionClone> make(std::shared_ptr<DisplayObject> gfx, double x, double y,
                                             int name, int type, int level);

    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    void main() override;
    void remove() override;
};
