// The desktop entry: the SDL host drives the game at 30 frames a second.
#include <cstdio>
#include <string>

#include "Library.h"
#include "Main.h"
#include "host/sdl/SdlHost.h"
#include "runtime/App.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Stage.h"

int main() {
    auto assets = Library::sharedAssets();
    // Checked before the window opens, so a failed load ends with a message and exit code 1.
    if (!assets->errors().empty()) {
        std::fprintf(stderr, "vessamine: the assets could not be loaded:\n%s\n",
                     assets->errorReport().c_str());
        return 1;
    }
    SdlHost host;
    std::string error;
    if (!host.open("vessamine", 640, 480, &error)) {
        std::fprintf(stderr, "vessamine: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    // The order matters: App works on the open host and Main on the app's stage, and on return
    // they are destroyed in reverse.
    App app(host);
    Main entry(*app.stage);
    app.run();
    return 0;
}
