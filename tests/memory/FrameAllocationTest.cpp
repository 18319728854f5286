// Steady frames allocate nothing: the title screen through the whole app, and every kind of
// drawing and dispatch of the display list on its own, counted by this program's own
// operator new (CountingHeap.cpp).
#include "CountingHeap.h"

#include "Game.h"
#include "Main.h"
#include "ScratchDataDir.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/BlendMode.h"
#include "runtime/DropShadowFilter.h"
#include "runtime/GlowFilter.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/MouseEvent.h"
#include "runtime/MovieClip.h"
#include "runtime/RuntimeClock.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Timer.h"
#include "ui/Key.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

template <class F> long allocationsOf(F&& run) {
    const size_t before = CountingHeap::allocationCount();
    run();
    return static_cast<long>(CountingHeap::allocationCount() - before);
}

// Where the blocks made below go, so the compiler cannot leave their allocation out.
const void* volatile sink = nullptr;

template <class T> void keep(T* p) {
    sink = p;
}

struct alignas(64) Wide {
    char c[64];
};

// A counter that missed a form of new would pass every test below for nothing.
TEST(CountingHeap, SeesEveryFormOfNew) {
    const struct {
        const char* what;
        void (*run)();
    } cases[] = {
        {"new",
         [] {
             auto* p = new int(1);
             keep(p);
             delete p;
         }},
        {"new[]",
         [] {
             auto* p = new int[8];
             keep(p);
             delete[] p;
         }},
        {"nothrow new",
         [] {
             auto* p = new (std::nothrow) int(1);
             keep(p);
             delete p;
         }},
        {"aligned new",
         [] {
             auto* p = new Wide();
             keep(p);
             delete p;
         }},
        {"aligned new[]",
         [] {
             auto* p = new Wide[2];
             keep(p);
             delete[] p;
         }},
        {"vector",
         [] {
             std::vector<int> v(100);
             keep(v.data());
         }},
        {"shared object",
         [] {
             auto p = std::make_shared<int>(1);
             keep(p.get());
         }},
        {"long string",
         [] {
             std::string s(64, 'x');
             keep(s.data());
         }},
    };
    for (const auto& c : cases)
        EXPECT_GE(allocationsOf(c.run), 1) << c.what;
}

// The app as the player starts it, on the headless host, up to the title screen.
class TitleScreenFrames : public ::testing::TestWithParam<bool> {
  protected:
    ScratchDataDir scratch{"alloc"};
    bool savedMobile = Game::MOBILE;
    bool savedOnline = Game::ONLINE;

    // As the app starts: the title behind the focus prompt, with no trace and a clean
    // keyboard.
    void SetUp() override {
        Game::ONLINE = true;
        Game::trace = nullptr;
        Key::resetForTests();
    }
    void TearDown() override {
        Game::MOBILE = savedMobile;
        Game::ONLINE = savedOnline;
        Key::resetForTests();
    }
};

TEST_P(TitleScreenFrames, HundredFramesAfterWarmUpAllocateNothing) {
    HeadlessHost host;
    host.record = false; // the test host's own recording is not the game's frame
    App app(host);
    Main entry(*app.stage, GetParam());
    host.focusIn();
    for (int i = 0; i < 30; ++i)
        app.step();
    ASSERT_EQ(entry.game->state, Game::TITLE);
    const int presented = host.presentCount;
    EXPECT_EQ(allocationsOf([&] {
                  for (int i = 0; i < 100; ++i)
                      app.step();
              }),
              0);
    EXPECT_EQ(host.presentCount, presented + 100);
    EXPECT_EQ(entry.game->state, Game::TITLE);
}

INSTANTIATE_TEST_SUITE_P(Variants, TitleScreenFrames, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Mobile" : "Desktop"; });

std::shared_ptr<BitmapData> checker(int w, int h) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3)
                b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 40));
    return b;
}

// Every way the display list draws: scaled and mirrored bitmaps, colour tables, vector
// fills and lines, filters, masks and group blend modes, nested layers.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> glowing = std::make_shared<Sprite>();
    BitmapData screen{320, 240, false, 0xFF000000};

    Scene() {
        auto pic = checker(8, 8);
        auto mirrored = std::make_shared<Bitmap>(pic);
        mirrored->x = 40;
        mirrored->scaleX = -3;
        mirrored->scaleY = 2;
        stage->addChild(mirrored);
        auto tinted = std::make_shared<Bitmap>(checker(40, 40));
        tinted->colorTransform = ColorTransform(0.5, 1, 1, 0.8, 20, 0, 0, 0);
        stage->addChild(tinted);
        auto turned = std::make_shared<Bitmap>(pic);
        turned->rotation = 30;
        turned->x = 60;
        stage->addChild(turned);

        auto shapes = std::make_shared<Shape>();
        shapes->graphics.lineStyle(3, 0xFFFF00);
        shapes->graphics.beginFill(0x00FF00, 0.5);
        shapes->graphics.drawCircle(100, 40, 20);
        shapes->graphics.drawRoundRect(130, 20, 40, 30, 10);
        shapes->graphics.endFill();
        shapes->graphics.lineStyle(0, 0xFFFFFF);
        shapes->graphics.moveTo(10, 100);
        shapes->graphics.curveTo(50, 60, 90, 100);
        shapes->graphics.beginBitmapFill(pic);
        shapes->graphics.drawRect(180, 20, 30, 30);
        stage->addChild(shapes);

        glowing->addChild(std::make_shared<Bitmap>(pic));
        glowing->filters.push_back(std::make_shared<GlowFilter>(0x00FFFF, 1, 6, 6, 2, 2));
        glowing->filters.push_back(std::make_shared<DropShadowFilter>(4, 45, 0, 0.7));
        auto masked = std::make_shared<Sprite>();
        masked->x = 200;
        masked->y = 120;
        masked->addChild(std::make_shared<Bitmap>(checker(30, 30)));
        auto cover = std::make_shared<Shape>();
        cover->graphics.beginFill(0);
        cover->graphics.drawCircle(215, 135, 12);
        masked->mask = cover;
        // A filtered object inside a masked one: layers within layers.
        glowing->x = glowing->y = 5;
        masked->addChild(glowing);
        stage->addChild(masked);
        auto added = std::make_shared<Sprite>();
        added->blendMode = BlendMode::ADD;
        added->addChild(std::make_shared<Bitmap>(checker(20, 20)));
        added->y = 180;
        stage->addChild(added);
    }
};

TEST(DisplayListFrames, EveryKindOfDrawingAllocatesNothingOnceDrawn) {
    Scene s;
    s.glowing->scaleX = s.glowing->scaleY = 3; // the largest layers come first
    s.stage->render(s.screen);
    // Shrinking layers reuse what the first frame grew.
    EXPECT_EQ(allocationsOf([&] {
                  for (int i = 0; i < 10; ++i) {
                      s.glowing->scaleX = s.glowing->scaleY = 3 - 0.2 * i;
                      s.stage->render(s.screen);
                  }
              }),
              0);
}

TEST(DisplayListFrames, FramesInputTimersAndPlayingClipsDispatchWithoutAllocating) {
    auto stage = std::make_shared<Stage>();
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    inner->graphics.beginFill(0xFFFFFF);
    inner->graphics.drawRect(0, 0, 50, 50);
    outer->addChild(inner);
    stage->addChild(outer);
    // A playing clip on the stage changes its children (and tells them of the stage) every
    // frame, and runs a script on one of its frames.
    std::vector<MovieClip::Frame> frames(3);
    for (auto& f : frames)
        f.children.push_back(std::make_shared<Bitmap>(checker(4, 4)));
    auto clip = std::make_shared<MovieClip>(frames);
    int scripts = 0;
    clip->addFrameScript(2, [&](MovieClip&) { ++scripts; });
    inner->addChild(clip);

    int heard = 0;
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(outer.get()),
          static_cast<DisplayObject*>(inner.get())}) {
        o->addEventListener(MouseEvent::MOUSE_MOVE, [&](Event&) { ++heard; });
        o->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { ++heard; });
    }
    stage->focus = inner;
    int stageChanges = 0;
    for (auto& f : frames)
        for (auto* type : {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE})
            f.children[0]->addEventListener(type, [&](Event&) { ++stageChanges; });
    // A frame listener that sends an event of its own, bubbling from deep in the tree.
    inner->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        Event ping("ping", true);
        inner->dispatchEvent(ping);
    });
    outer->addEventListener("ping", [&](Event&) { ++heard; });

    double now = 0;
    RuntimeClock::use([&now] { return now; });
    Timer timer(30);
    int ticks = 0;
    timer.addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    timer.start();

    auto frame = [&](int i) {
        now += 1000.0 / 30;
        Timer::advanceAll(now);
        stage->enterFrame();
        stage->pointerMove(10 + i, 10);
        stage->keyDown(65);
        stage->keyUp(65);
    };
    frame(0);
    heard = stageChanges = ticks = 0;
    EXPECT_EQ(allocationsOf([&] {
                  for (int i = 1; i <= 9; ++i)
                      frame(i);
              }),
              0);
    // The pointer and the keys bubble through all three, the ping reaches one.
    EXPECT_EQ(heard, 9 * (3 + 3 + 1));
    EXPECT_EQ(stageChanges, 9 * 2); // one child leaves the stage and one joins, each frame
    EXPECT_EQ(scripts, 4);          // frame 2 comes with the first frame event, then every third
    EXPECT_EQ(ticks, 9);
    RuntimeClock::use(nullptr);
}

} // namespace
