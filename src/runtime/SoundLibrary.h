#pragma once
#include <map>
#include <memory>
#include <string>

class Sound;

// The sounds of the game by class name ("JumpSound", "BatDeathSound1").
class SoundLibrary {
  public:
    static std::map<std::string, std::shared_ptr<Sound>> sounds;

    // A second add of a name replaces the first.
    static void add(const std::string& name, std::shared_ptr<Sound> sound);
    // nullptr when the name is unknown.
    static std::shared_ptr<Sound> get(const std::string& name);
    // Adds every *.wav of a folder under its file name without the extension. Returns the
    // number added; each file that fails is named in `errors`, one line each.
    static int loadFolder(const std::string& dir, std::string* errors = nullptr);
    static void clear() { sounds.clear(); }
};
