#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The file layer: save bytes under a proposed name and open a file through a filter.
// Where zenity is installed it shows its dialog (started from an argument vector, never
// through a shell); without it a save goes into the user's data folder under a name
// that overwrites nothing. Dialogs are asynchronous: results arrive through poll(),
// which the app loop calls once a frame on the game thread.
class FileDialog {
  public:
    static constexpr int SAVED = 0;
    static constexpr int OPENED = 1;
    static constexpr int CANCELLED = 2;
    static constexpr int FAILED = 3;

    // A file-type filter: a description and patterns separated by ';' ("*.dat;").
    struct Filter {
        std::string description;
        std::string pattern;
    };

    struct Result {
        int status = CANCELLED;
        std::string path;          // the file written or read
        std::string name;          // its name without folder
        std::vector<uint8_t> data; // the bytes read by an open
        std::string error;
    };
    using Callback = std::function<void(const Result&)>;

    // Largest file an open reads.
    static constexpr size_t MAX_OPEN_BYTES = 16u << 20;

    static void save(const std::vector<uint8_t>& data, const std::string& proposedName,
                     Callback done = nullptr);
    static void saveText(const std::string& text, const std::string& proposedName,
                         Callback done = nullptr);
    static void open(const std::vector<Filter>& filters, Callback done);
    // Delivers what has finished. Cheap when nothing is pending.
    static void poll();
    static bool pending();

    // Headless and test mode: when set, no dialog is shown; saves go into this folder
    // (never overwriting) and an open reads headlessChoice from it (empty: cancelled).
    static std::string headlessFolder;
    static std::string headlessChoice;
    // Switch off to never start zenity (the saves then go into the data folder).
    static bool useZenity;

    // The zenity executable on PATH, or "" when it is not installed.
    static std::string zenityPath();
    // folder/name when free, else name-1.ext, name-2.ext ...
    static std::string uniquePath(const std::string& folder, const std::string& name);
    static bool matches(const std::vector<Filter>& filters, const std::string& name);

  private:
    static void finishZenity(int exitStatus);
    static void deliver(Result r, const Callback& done);
    static Result saveInto(const std::string& folder, const std::string& name,
                           const std::vector<uint8_t>& data);
    static Result openPath(const std::string& path);
    static void cancelRunning();
};
