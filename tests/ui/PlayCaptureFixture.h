#pragma once
// Play as a player sees it, for looking at rather than comparing: a fixture built on it runs
// only when the environment variable it names gives a folder, goes straight into play at
// scale 1, and writes the stage's composed 320 x 240 view there as PNG files.
#include "UiGameFixture.h"

#include <cstdlib>
#include <string>

#include "gfx/Renderer.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"

class PlayCaptureFixture : public UiGameFixture {
  protected:
    explicit PlayCaptureFixture(const char* folderVariable) : folderVariable(folderVariable) {}

    std::string dir;

    void configure() override {
        Game::MOBILE = false;
        Game::ONLINE = false; // straight into play
    }
    void SetUp() override {
        const char* folder = std::getenv(folderVariable);
        if (!folder) GTEST_SKIP() << "set " << folderVariable << " to a folder to get them";
        dir = folder;
        UiGameFixture::SetUp();
        game->root->scaleX = game->root->scaleY = 1;
        stage->activate();
        ASSERT_EQ(game->state, Game::GAME);
    }
    // The renderer's frame, then the whole view as the stage draws it.
    BitmapData frame() {
        Game::renderer->main();
        BitmapData out(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        stage->render(out);
        return out;
    }
    void write(const BitmapData& picture, const std::string& name) {
        std::string error;
        EXPECT_TRUE(PngFile::write(picture, dir + "/" + name + ".png", error)) << error;
    }
    void write(const std::string& name) { write(frame(), name); }

  private:
    const char* folderVariable;
};
