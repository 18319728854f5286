#pragma once
#include <memory>

#include "ai/Brain.h"

// The steering of a horror: locked on its victim, it follows it over the wall-walk graph,
// keeps an idle victim running and gives the horror's voice, one voice for all horrors per
// cool-down.
class HorrorBrain : public Brain {
  public:
    static constexpr int HORROR_SEARCH_STEPS = 14;
    static constexpr int HORROR_VOICE_DELAY = 70;
    // Frames until any horror may be heard again; the frame loop lowers it.
    static int horrorVoiceCount;

    HorrorBrain(Character* horror, const std::shared_ptr<Character>& victim);

    void main() override;
    // Keeps the target, so the pursuit never stops.
    void clear() override;

  private:
    void keepVictimRunning(Character& victim);
    void giveHorrorVoice();
};
