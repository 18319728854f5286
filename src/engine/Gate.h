#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Character.h"
#include "runtime/Rectangle.h"
#include "sound/SoundGroups.h"

class MinimapFX;

// A one-tile block in a corridor that rises into the wall above to open and drops to close.
// A character so every attack reaches it, though it never loses health: a raise gate is pried
// up a quarter a hit and crushes what is under it as it shuts, a lock gate opens to the rogue
// holding the key and then goes for good, a pressure gate never opens, a chaos gate cycles by
// itself. Its cell of the tile layers holds it.
class Gate : public Character {
  public:
    static constexpr int OPEN = 1;
    static constexpr int OPENING = 2;
    static constexpr int CLOSED = 3;
    static constexpr int CLOSING = 4;
    static constexpr int RETIRING = 5;

    static constexpr int RAISE = 0;
    static constexpr int LOCK = 1;
    static constexpr int PRESSURE = 2;
    static constexpr int CHAOS = 3;

    static inline const std::vector<std::string>& HIT_SOUNDS = SoundGroups::STONE_HITS;
    static inline const std::vector<std::string>& PRY_SOUNDS = SoundGroups::GATE_PRIES;
    static constexpr double SPEED = 2;
    static constexpr int RAISE_HIT_TOTAL = 4;
    static constexpr double RAISE_STEP = Tile::SCALE / RAISE_HIT_TOTAL;
    static constexpr int HOLD_DELAY = 30;
    static constexpr double STOMP_DAMAGE_RATIO = 0.1;

    // The minimap marker, made on the first hit.
    std::shared_ptr<MinimapFX> minimapFeature;
    // The y of the gate's top when fully open: one tile above its closed place.
    double openY = 0;
    int raiseHits = 0;
    int holdCount = 0;
    // The closed tile, where characters are told to flee a closing gate.
    Rectangle fleeRect;
    int cogDisplacement = 0;
    int cogFrame = 0;
    int gateState = CLOSED;

    // (x, y) is the top-left pixel of its tile; kind is its name.
    Gate(double x, double y, int kind);

    // The gate's own body at the top-left pixel (x, y) of its tile; the bits are its own.
    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    void main() override;
    void applyDamage(double n, const std::string& source, double knockback = 0,
                     bool critical = false, Character* aggressor = nullptr,
                     bool defaultSound = true) override;
    void applyStun(double) override {}
    void applyWeaponEffects(const Item&) override {}
    void open();
    void death(const std::string& cause = "crushing", bool decapitation = false,
               Character* aggressor = nullptr) override;
    void render() override;

  private:
    // How far the body is below its open place: 16 closed, 0 fully open.
    double drop() const;
    bool struckByRogue(const Character* aggressor) const;
    void unlock(const Character* aggressor);
    void throwSparks() const;
    void markOnMinimap();
    void stepOpening();
    void arriveOpen();
    void stepOpen();
    void stepClosing();
    void fleeUnderneath();
    void crush();
    void arriveClosed();
    void stepClosed();
    void stepRetiring();
    void holdForChaos();
    void shedGrit();
    void turnCogs();
    std::shared_ptr<Character> self();
    // The bodies under a closing gate, kept so the frame allocates nothing.
    std::vector<std::shared_ptr<Collider>> underneath;
};
