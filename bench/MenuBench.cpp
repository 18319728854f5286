// One frame of the open menu, frame step and drawing: mid-slide (a move's second frame) and
// idle (marquees, pulse and guides), on a tree like the test tree's, over a 320 x 240 view.
#include "Library.h"
#include "runtime/BitmapData.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

std::shared_ptr<MenuList> listOf(const std::string& stem, int n) {
    auto list = std::make_shared<MenuList>();
    for (int i = 0; i < n; ++i)
        list->options.push_back(std::make_shared<MenuOption>(stem + " " + std::to_string(i)));
    return list;
}

struct OpenMenu {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Menu> menu;
    BitmapData view{320, 240, false, 0xFF000000};

    OpenMenu() {
        static bool fonts = [] {
            TextBox::init(*Library::sharedAssets());
            return true;
        }();
        (void)fonts;
        Key::custom = Key::defaultKeys();
        Menu::moveDelay = 4;
        menu = std::make_shared<Menu>(320, 205);
        auto trunk = listOf("option with a long label", 12);
        for (auto& o : trunk->options)
            o->target = listOf("entry", 8);
        trunk->options[3]->active = false;
        trunk->options[5]->visited = false;
        menu->setTrunk(trunk);
        stage->addChild(menu);
        menu->activate();
        for (int i = 0; i < 20; ++i)
            frame();
    }
    void frame() {
        menu->main();
        stage->render(view);
    }
};

void BM_MenuFrameMidSlide(benchmark::State& state) {
    OpenMenu m;
    for (auto _ : state) {
        // Untimed: a move down starts (or up at the end of the list).
        const int key = m.menu->selection < 11 ? Key::DOWN : Key::UP;
        Key::onKeyDown(key);
        m.frame();
        Key::onKeyUp(key);
        auto start = std::chrono::steady_clock::now();
        m.frame();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        while (m.menu->dir)
            m.frame();
        if (m.menu->selection == 11 || m.menu->selection == 0) m.frame();
    }
}
BENCHMARK(BM_MenuFrameMidSlide)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MenuFrameIdle(benchmark::State& state) {
    OpenMenu m;
    for (auto _ : state)
        m.frame();
}
BENCHMARK(BM_MenuFrameIdle)->Unit(benchmark::kMicrosecond);

} // namespace
