#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class AssetLibrary;
class MovieClip;

// Clips of classes that are made again and again (a shot's arrow, a thrown rune's glow, the
// characters of each level), kept once made: a clip nobody else holds any more is given out
// again, looking as a new one would, so shooting takes nothing from the heap once warm and a
// level's monsters wear the clips of the level left.
class ClipPool {
  public:
    // spare: how many clips are made at once when none is free (a volley's worth for shots).
    explicit ClipPool(size_t spare = 1) : spare_(spare) {}

    // A clip of the class as newly made: a free one put back to its first frame and plain
    // look, with nothing code added to it, else a new one from the library.
    std::shared_ptr<MovieClip> take(const AssetLibrary& library, const std::string& className);
    // Lets the free clips go (after a level is built, those it did not need).
    void releaseFree();
    size_t size() const;
    size_t freeCount() const;

  private:
    size_t spare_;
    std::map<std::string, std::vector<std::shared_ptr<MovieClip>>, std::less<>> clips_;

    static void makeLikeNew(MovieClip& clip);
};
