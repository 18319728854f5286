#pragma once
#include <string>
#include <vector>

#include "ai/Brain.h"

// The demon boss's brain. While the rogue is active it keeps the boss a step ahead of her: it
// taunts on the stairs down and asks to take them when she or her side comes within two
// tiles or shoots at it; elsewhere it runs the escape tree toward the stairs, pauses when she
// falls behind and fights only what touches it, for a limited time. With the rogue's soul
// consumed it is a plain monster brain.
class BalrogBrain : public Brain {
  public:
    static constexpr int ESCAPE = 4;
    static constexpr int TAUNT = 5;
    static constexpr double ESCAPE_PAUSE_EDGE = 72;
    static constexpr double ESCAPE_PAUSE_EDGE_SQ = ESCAPE_PAUSE_EDGE * ESCAPE_PAUSE_EDGE;
    static constexpr double ESCAPE_MOVE_EDGE = 32;
    static constexpr double ESCAPE_MOVE_EDGE_SQ = ESCAPE_MOVE_EDGE * ESCAPE_MOVE_EDGE;
    static inline const std::vector<std::string> LAUGHTER = {
        "BalrogLaugh1", "BalrogLaugh2", "BalrogLaugh3", "BalrogLaugh4", "BalrogLaugh5"};

    explicit BalrogBrain(Character* c);

    void main() override;
    void attack(const std::shared_ptr<Character>& at) override;
    void clear() override;
    // One frame of running for the stairs down along the escape tree.
    void gotoExit();

  private:
    // Squared distance to this frame's candidate; infinite with none or while confused.
    double distSq = 0;
    bool candidate = false;

    static bool rogueActive();
    bool onStairsDown() const;
    void faceTheRogue();
    void measure();
    // False when the frame ends early.
    void tauntFrame();
    bool escapeOrPauseFrame();
    void bossAttackFrame();
    void bossFleeFrame();
    void requestExit();
    int drawCount() const { return delay + below(delay); }
};
