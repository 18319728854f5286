#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class AssetLibrary;
class MovieClip;

// Clips of a few classes that are made again and again in play (a shot's arrow, a thrown
// rune's glow), kept once made: a clip nobody else holds any more is given out again, looking
// as a new one would, so shooting takes nothing from the heap once warm.
class ClipPool {
  public:
    // A clip of the class as newly made: a free one put back to its first frame and plain
    // look, else a new one from the library.
    std::shared_ptr<MovieClip> take(const AssetLibrary& library, const std::string& className);
    size_t size() const;

  private:
    std::map<std::string, std::vector<std::shared_ptr<MovieClip>>, std::less<>> clips_;

    static void makeLikeNew(MovieClip& clip);
};
