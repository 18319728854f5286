#pragma once
#include <map>
#include <string>
#include <vector>

// Collects the sounds a world step asks for and plays each name once, at the summed
// volume, when the step is over.
class SoundQueue {
  public:
    static constexpr double MAX_SUM = 1.5;

    std::map<std::string, double> queued;
    std::vector<std::string> order;
    std::map<std::string, std::string> groupChoice;
    // Delayed requests: the name and the plays of the queue still to wait.
    std::vector<std::pair<std::string, int>> delayed;

    void add(const std::string& name, double volume = 1, int delay = 0);
    void addRandom(const std::string& key, const std::vector<std::string>& names,
                   double volume = 1);
    void play();
};
