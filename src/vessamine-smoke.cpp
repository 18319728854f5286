// A check that an installed game is whole: loads the assets the way the game does, starts the
// game on the headless host and composes a few seconds of frames, without a window, a sound
// device or the player's saves. Prints "first frame" once the first frame is composed, so the
// start-up time can be measured from outside.
#include <cstdio>
#include <set>

#include "Game.h"
#include "Library.h"
#include "Main.h"
#include "UserData.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Stage.h"

namespace {

constexpr int FRAMES = 60;

size_t colourCount(const BitmapData& frame) {
    std::set<uint32_t> colours(frame.data(), frame.data() + frame.width() * frame.height());
    return colours.size();
}

int fail(const char* why) {
    std::fprintf(stderr, "vessamine-smoke: %s\n", why);
    return 1;
}

} // namespace

int main() {
    auto assets = Library::sharedAssets();
    if (!assets->errors().empty()) return fail("the assets could not be loaded");
    UserData::disabled = true;
    HeadlessHost host;
    App app(host);
    Main entry(*app.stage);
    // The desktop host reports its window focused when it opens; so does this start.
    host.focusIn();
    app.step();
    std::printf("first frame\n");
    std::fflush(stdout);

    for (int i = 1; i < FRAMES; ++i)
        app.step();
    if (entry.game->state != Game::TITLE) return fail("the game did not reach its title");
    // A title drawn from the assets has many colours; a missing picture leaves a few.
    size_t colours = colourCount(host.lastFrame);
    if (colours < 8) return fail("the title frame is nearly blank");
    std::printf("%zu asset classes from %s, %d frames, %zu colours on the title\n",
                assets->classNames().size(), AssetLibrary::findAssetDir().c_str(), FRAMES, colours);
    return 0;
}
