// The scenery's frames take nothing from the heap: the chaos backdrop through crawling, a
// slide and its refresh, and the underworld's stars (replaced in place) and waves.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "ScratchDataDir.h"
#include "gfx/BusyLevel.h"
#include "gfx/SceneManager.h"
#include "level/Map.h"

namespace {

int chaosLevel() {
    for (int level = 2; level <= Game::MAX_LEVEL; ++level)
        if (Map::currentPlan().getLevelZone(level) == Map::CHAOS) return level;
    return Game::MAX_LEVEL;
}

TEST(SceneryFramesMemory, ChaosFramesAllocateNothing) {
    ScratchDataDir scratch("memory");
    busy::Scene scene;
    auto s = std::make_shared<SceneManager>(chaosLevel(), Map::MAIN_DUNGEON);
    ASSERT_FALSE(s->crawlers.empty());
    s->count = 3;
    CountingHeap::Watch watch;
    bool slid = false;
    for (int i = 0; i < 400; ++i) {
        s->renderBackground();
        s->renderForeground();
        slid = slid || s->slideDist > 0;
    }
    EXPECT_EQ(watch.allocations(), 0u);
    EXPECT_TRUE(slid) << "a slide and its refresh came in the frames watched";
}

TEST(SceneryFramesMemory, UnderworldFramesAllocateNothing) {
    ScratchDataDir scratch("memory");
    busy::Scene scene;
    scene.game->setLevel(Map::UNDERWORLD, Map::AREA);
    SceneManager& s = *Game::renderer->sceneManager;
    ASSERT_EQ(s.stars.size(), size_t(SceneManager::UNDERWORLD_NOVAS));
    // Past every star's first going out, so the sound queue holds its group already.
    for (int i = 0; i < 300; ++i) {
        s.renderBackground();
        s.renderForeground();
    }
    CountingHeap::Watch watch;
    for (int i = 0; i < 200; ++i) {
        s.renderBackground();
        s.renderForeground();
    }
    EXPECT_EQ(watch.allocations(), 0u) << "stars going out are placed again, not made anew";
}

} // namespace
