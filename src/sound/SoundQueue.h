#pragma once
#include <string>
#include <vector>

#include "sound/NameMap.h"

// Collects the sounds a world step asks for and plays each name once, after the step, at
// the summed volume of its requests. A group key picks one member of a list for the whole
// step; a request can wait a number of steps. Choices draw from the runtime's own random
// source, never from the game's seeded generators.
class SoundQueue {
  public:
    // At or above this sum, further requests for a name in the step are ignored.
    static constexpr double MAX_VOLUME = 1.5;

    // This step's summed volume by name.
    NameMap<double> sounds;
    // This step's chosen member by group key.
    NameMap<std::string> groups;
    // The steps still to wait by delayed name.
    NameMap<int> delays;

    SoundQueue();

    void add(const std::string& name, double volume = 1, int delay = 0);
    void addRandom(const std::string& key, const std::vector<std::string>& choices,
                   double volume = 1);
    // Plays one member at once, outside the step's merging.
    void playRandom(const std::vector<std::string>& choices, double volume = 1);
    // Plays the step's requests, then advances the delays; once per world step.
    void play();
    void clear();

  private:
    // One member drawn uniformly; the empty name when there is none.
    static const std::string& draw(const std::vector<std::string>& choices);
    void advanceDelays();
};
