#pragma once
#include <string>

class Host;

// The small services the game asks of the machine: clipboard, browser, pointer, full screen
// and the developer trace. They go to the host the App runs on; without one they do nothing
// useful but never fail loudly (the clipboard is then kept in memory, the trace on stderr).
class HostServices {
  public:
    static Host* host;

    static bool setClipboard(const std::string& text);
    static std::string getClipboard();
    // Only addresses the game itself supplies (a web address, or a document it ships); false
    // when refused.
    static bool navigateToURL(const std::string& url);
    // A web address, or the file:// address of a document shipped beside the asset folder:
    // what a host may open.
    static bool isOpenableAddress(const std::string& url);
    // An http or https address of printable ASCII without blanks, at most 2048 bytes: the only
    // kind handed to a browser.
    static bool isWebAddress(const std::string& url);
    static void showPointer();
    static void hidePointer();
    // False when the host refused; the mode then stays as it was.
    static bool setFullScreen(bool on);
    static bool isFullScreen();
    static void trace(const std::string& line);
};
