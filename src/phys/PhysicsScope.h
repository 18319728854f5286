#pragma once
#include <cstdint>

// Marks the physics as running, so that the worlds' grids know when owner code has had a turn.
// Owner code (everything outside the physics, and the callbacks the physics calls) may place a
// collider by hand; a grid catches up on such placements before its first query after owner
// code has run, and otherwise trusts the moves the physics makes and reports itself.
class PhysicsScope {
  public:
    PhysicsScope() {
        if (depth++ == 0) ++ownerTurns;
    }
    ~PhysicsScope() { --depth; }
    PhysicsScope(const PhysicsScope&) = delete;
    PhysicsScope& operator=(const PhysicsScope&) = delete;

    // Changes every time owner code may have run.
    static uint64_t ownerTurn() { return ownerTurns; }

    // Runs an owner callback from inside the physics: physics it calls counts as entered anew,
    // and whatever it placed by hand is caught up on afterwards.
    template <class Callback> static void callOwner(Callback&& callback) {
        const OwnerTurn turn;
        callback();
    }

  private:
    class OwnerTurn {
      public:
        OwnerTurn() : saved(depth) { depth = 0; }
        ~OwnerTurn() {
            depth = saved;
            ++ownerTurns;
        }
        OwnerTurn(const OwnerTurn&) = delete;
        OwnerTurn& operator=(const OwnerTurn&) = delete;

      private:
        int saved;
    };

    static inline thread_local int depth = 0;
    static inline thread_local uint64_t ownerTurns = 0;
};
