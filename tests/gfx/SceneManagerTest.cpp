// Which levels get scenery and what it does each drawn frame: the underworld's stars and
// waves, the chaos backdrop's phases, and the earthquakes.
#include "SceneFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "GameStore.h"
#include "gfx/BlitClip.h"
#include "gfx/CanvasCamera.h"
#include "gfx/CollapseEnding.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "sound/SoundQueue.h"

namespace {

// The tests enter a level, fetch the scene manager that the entry made, set its counters by hand
// and call renderBackground or renderForeground, where one call is one frame's step. What a step
// did is read from the manager's counters, the sound queue, the renderer's effect list, or pixels
// of the screen and backdrop. An amulet or rescued husband has to be in place before the level is
// entered, and scene() has to be fetched anew afterwards, since entering can replace the manager
// or leave none. Random choices are checked by range or searched for by seed.
class Scenery : public SceneFixture {};

TEST_F(Scenery, WhichLevelsHaveAManager) {
    const int chaos = levelInZone(Map::CHAOS);
    const int plain = levelInZone(Map::DUNGEONS);
    ASSERT_GT(chaos, 0);
    ASSERT_GT(plain, 0);
    enum Flag { NONE, AMULET, HUSBAND };
    struct Case {
        const char* what;
        int level, type;
        Flag flag;
        // The expected outcome of entering the level: whether there is a manager at all, then
        // which of its four effects it carries. A false in made stops the case there, so the other
        // four are not looked at.
        bool made, stars, crawls, quakes, ending;
    };
    const Case cases[] = {
        {"an ordinary level", plain, Map::MAIN_DUNGEON, NONE, false, false, false, false, false},
        {"a pocket dungeon", 3, Map::ITEM_DUNGEON, NONE, false, false, false, false, false},
        {"a chaos level", chaos, Map::MAIN_DUNGEON, NONE, true, false, true, false, false},
        {"the overworld does nothing", Map::OVERWORLD, Map::AREA, NONE, true, false, false, false,
         false},
        {"the underworld", Map::UNDERWORLD, Map::AREA, NONE, true, true, false, false, false},
        {"the underworld never quakes", Map::UNDERWORLD, Map::AREA, AMULET, true, true, false,
         false, false},
        {"the amulet quakes a level", plain, Map::MAIN_DUNGEON, AMULET, true, false, false, true,
         false},
        {"the husband quakes a pocket", 3, Map::ITEM_DUNGEON, HUSBAND, true, false, false, true,
         false},
        {"chaos and quakes at once", chaos, Map::MAIN_DUNGEON, AMULET, true, false, true, true,
         false},
        {"the overworld's ending", Map::OVERWORLD, Map::AREA, AMULET, true, false, false, false,
         true},
        {"the husband's ending", Map::OVERWORLD, Map::AREA, HUSBAND, true, false, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chaos and plain levels were looked up once before the loop, so each case needs the
        // plan of that same seed back for those numbers to stay in their zones.
        reseed(seed);
        if (c.flag == AMULET) carryAmulet();
        if (c.flag == HUSBAND) UserData::gameState["husband"] = true;
        enter(c.level, c.type);
        SceneManager* s = scene();
        ASSERT_EQ(s != nullptr, c.made);
        if (!s) continue;
        EXPECT_EQ(s->mapLevel, c.level);
        EXPECT_EQ(s->mapType, c.type);
        EXPECT_EQ(s->stars.size(), c.stars ? size_t(SceneManager::UNDERWORLD_NOVAS) : 0u);
        EXPECT_EQ(s->crawlers.size(), c.crawls ? size_t(SceneManager::CHAOS_CRAWLERS) : 0u);
        EXPECT_EQ(s->quakes, c.quakes);
        EXPECT_EQ(s->endingData != nullptr, c.ending);
        if (c.crawls) {
            // The wait before the next slide is 90 to 179 frames.
            EXPECT_GE(s->count, 90);
            EXPECT_LT(s->count, 180);
            EXPECT_TRUE(s->crawlers.front().light);
            EXPECT_FALSE(s->crawlers.back().light);
            // The crawlers come in two shades, and exactly 15 of them are light whatever the
            // total.
            EXPECT_EQ(std::count_if(s->crawlers.begin(), s->crawlers.end(),
                                    [](const ChaosAutomata& a) { return a.light; }),
                      15);
        }
        if (c.quakes) {
            EXPECT_GE(s->quakeHits, 4);
            EXPECT_LT(s->quakeHits, 8);
            EXPECT_GE(s->quakeCount, 300);
            EXPECT_LT(s->quakeCount, 600);
        }
        if (c.ending) {
            EXPECT_EQ(s->quakeCount, 1);
        }
    }
}

// On the test bed the editor's chosen level gives the zone and is the level made for.
TEST_F(Scenery, TheTestBedTakesTheEditorsLevel) {
    const int chaos = levelInZone(Map::CHAOS);
    const int plain = levelInZone(Map::DUNGEONS);
    ASSERT_GT(chaos, 0);
    // The selection counts from 0 and levels from 1, so choosing chaos - 1 must give a manager
    // whose mapLevel is chaos. The level number -1 passed to enter is the test bed itself and
    // gives no zone.
    Map::testBedSelection = chaos - 1;
    enter(-1, Map::MAIN_DUNGEON);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->mapLevel, chaos);
    EXPECT_EQ(scene()->crawlers.size(), size_t(SceneManager::CHAOS_CRAWLERS));
    Map::testBedSelection = plain - 1;
    enter(-1, Map::MAIN_DUNGEON);
    EXPECT_EQ(scene(), nullptr);
}

// Stars twinkle under the tiles: a star gone out is placed anew at frame 0 and waits a frame;
// the step that plays a star's last frame queues the star sound.
TEST_F(Scenery, StarsAreReplacedWhenOut) {
    enter(Map::UNDERWORLD, Map::AREA);
    SceneManager& s = *scene();
    const int last = renderer().novaBlit->totalFrames - 1;
    ASSERT_GT(last, 0);
    for (const auto& star : s.stars) {
        EXPECT_GE(star->frame, 0);
        EXPECT_LE(star->frame, last);
        EXPECT_LT(star->x, game->map->width * 16);
        EXPECT_LT(star->y, SceneManager::UNDERWORLD_NOVA_HEIGHT * 16);
        EXPECT_FALSE(star->looped);
    }
    FX& ending = *s.stars[3];
    FX& out = *s.stars[5];
    FX& middle = *s.stars[7];
    // Three stars are put in three different states so that one step shows all the outcomes: one
    // plays its last frame and goes out, one already out is placed again, and one simply moves on
    // from frame 0 to 1.
    ending.frame = last;
    out.active = false;
    middle.frame = 0;
    const double outX = out.x, outY = out.y;
    // The queue is emptied before a step so that a sound found afterwards belongs to that step.
    game->soundQueue->groups = {};
    s.renderBackground();
    EXPECT_FALSE(ending.active) << "gone out after its last frame";
    ASSERT_NE(game->soundQueue->groups.find("star"), nullptr);
    EXPECT_TRUE(out.active);
    EXPECT_EQ(out.frame, 0) << "placed again, not stepped";
    // One changed coordinate is enough, as a random new place may share a column or row with the
    // old one.
    EXPECT_TRUE(out.x != outX || out.y != outY);
    EXPECT_EQ(middle.frame, 1);
    game->soundQueue->groups = {};
    s.renderBackground();
    EXPECT_EQ(out.frame, 1);
    EXPECT_TRUE(ending.active) << "replaced the frame after";
    EXPECT_EQ(ending.frame, 0);
    // This speaks for all the stars: replacing one is silent, and under this seed no other star
    // plays its last frame on this step.
    EXPECT_EQ(game->soundQueue->groups.find("star"), nullptr);
}

// The waves drift at view positions with their lower edge on a fixed level row, and cover
// what stands in the water.
TEST_F(Scenery, WavesDriftOverTheCharacters) {
    enter(Map::UNDERWORLD, Map::AREA);
    SceneManager& s = *scene();
    ASSERT_TRUE(s.waveBitmap);
    const int w = s.waveBitmap->width(), h = s.waveBitmap->height();
    ASSERT_GT(w, 1);
    s.vx = 0;
    // At half a pixel a call, 2 * w calls add up to exactly w: a picture 64 wide would take 128
    // calls. Reaching the width does not wrap by itself; the next call does.
    for (int i = 0; i < 2 * w; ++i)
        s.renderForeground();
    EXPECT_DOUBLE_EQ(s.vx, double(w)) << "grows half a pixel a frame";
    s.renderForeground();
    EXPECT_DOUBLE_EQ(s.vx, 0) << "back to 0 the frame after reaching the width";

    BitmapData& screen = *renderer().bitmapData;
    // Two camera heights show that the lower edge follows the map: raising the canvas by 50 pixels
    // must raise the waves by 50 as well.
    for (double top : {-30.0, -80.0}) {
        renderer().canvas->y = top;
        renderer().canvas->x = -50;
        s.vx = 3;
        screen.fillRect(screen.rect(), 0xFF00FF00);
        s.renderForeground();
        const int bottom = SceneManager::UNDERWORLD_WAVE_HEIGHT * 16 + int(top);
        // With false as the last argument the bounds are those of the pixels that are not the
        // green fill, so they enclose what the waves drew. An empty result would have a bottom of
        // 0 and slip through the upper limit below, so it is ruled out first.
        EXPECT_NE(screen.getColorBoundsRect(0xFFFFFFFF, 0xFF00FF00, false).bottom(), 0);
        const Rectangle drawn = screen.getColorBoundsRect(0xFFFFFFFF, 0xFF00FF00, false);
        EXPECT_LE(drawn.bottom(), bottom) << "lower edge at the level's row";
        EXPECT_GE(drawn.y, bottom - h);
        // The same view column shows the same wave pixel whatever the camera's x.
        const uint32_t here = screen.getPixel32(20, bottom - 1);
        renderer().canvas->x = -170;
        screen.fillRect(screen.rect(), 0xFF00FF00);
        // The call before has already moved the drift on by half a pixel. Setting it back leaves
        // the camera's x as the one difference between the two pictures.
        s.vx = 3;
        s.renderForeground();
        EXPECT_EQ(screen.getPixel32(20, bottom - 1), here);
    }
}

// Menu redraws draw the scene again, and so step it.
TEST_F(Scenery, MenuRedrawsStepTheScenery) {
    enter(Map::UNDERWORLD, Map::AREA);
    SceneManager& s = *scene();
    const double before = s.vx;
    game->state = Game::MENU;
    renderer().main();
    // One main() in the menu state moves the waves by one step, the same as a frame of play.
    EXPECT_DOUBLE_EQ(s.vx, before + SceneManager::WAVE_SPEED);
}

// A quake's timing from set counters: the rumble the frame the count runs out, a hit the
// frame after with 200 stone particles over the view and a shake, hits 6 to 10 frames apart,
// and the long wait after the last hit.
TEST_F(Scenery, QuakeTiming) {
    carryAmulet();
    enter(levelInZone(Map::DUNGEONS), Map::MAIN_DUNGEON);
    SceneManager& s = *scene();
    ASSERT_TRUE(s.quakes);
    for (bool shakeOff : {false, true}) {
        SCOPED_TRACE(shakeOff ? "shake off" : "shake on");
        renderer().screenshakeOff = shakeOff;
        // With a count of 3, two frames pass in silence, the third brings it to 0 and rumbles, and
        // the fourth is the hit. Starting from 2 in quakeHits gives three hits, the last of them
        // when it stands at 0.
        s.quakeCount = 3;
        s.quakeHits = 2;
        // Sounds, effects and shake are cleared before the step, so the checks after a frame see
        // what that frame alone produced.
        auto frame = [&] {
            game->soundQueue->groups = {};
            renderer().fx.clear();
            renderer().shakeOffset = Point();
            s.renderBackground();
        };
        auto rumbled = [&] { return game->soundQueue->groups.find("quake") != nullptr; };
        frame();
        frame();
        EXPECT_FALSE(rumbled());
        frame();
        EXPECT_TRUE(rumbled()) << "the count ran out";
        EXPECT_TRUE(renderer().fx.empty());
        for (int hit = 0; hit < 3; ++hit) {
            SCOPED_TRACE(hit);
            frame();
            EXPECT_FALSE(rumbled());
            EXPECT_EQ(renderer().fx.size(), size_t(SceneManager::QUAKE_DEBRIS));
            // The canvas position is the negative of the view's corner in the map, so this is the
            // visible area in map coordinates, where the effects keep theirs.
            const Rectangle view(-renderer().canvas->x, -renderer().canvas->y, 320, 240);
            for (const auto& e : renderer().fx) {
                ASSERT_TRUE(view.contains(e->x, e->y));
            }
            if (shakeOff) {
                EXPECT_EQ(renderer().shakeOffset.y, 0);
            } else {
                // The shake may go up or down, so its size is checked without its sign.
                EXPECT_GE(std::abs(renderer().shakeOffset.y), 2);
                EXPECT_LE(std::abs(renderer().shakeOffset.y), 5);
            }
            // After the third hit the counters already belong to the next quake, so the short wait
            // checked below no longer applies.
            if (hit == 2) break;
            ASSERT_GE(s.quakeCount, 5);
            ASSERT_LT(s.quakeCount, 10);
            // A wait of 7 means six silent frames, the rumble on the seventh and the hit on the
            // eighth. Waits of 5 to 9 thus put the hits 6 to 10 frames apart.
            const int wait = s.quakeCount;
            for (int i = 1; i < wait; ++i) {
                frame();
                EXPECT_FALSE(rumbled());
                EXPECT_TRUE(renderer().fx.empty());
            }
            frame();
            EXPECT_TRUE(rumbled());
        }
        EXPECT_GE(s.quakeCount, 300) << "the quake is over";
        EXPECT_LT(s.quakeCount, 600);
        EXPECT_GE(s.quakeHits, 4);
        EXPECT_LT(s.quakeHits, 8);
    }
}

// While the effect throttle is on a hit sends half the debris.
TEST_F(Scenery, ThrottledQuakeDebris) {
    carryAmulet();
    enter(levelInZone(Map::DUNGEONS), Map::MAIN_DUNGEON);
    SceneManager& s = *scene();
    // A count of 0 makes the very next step a hit, with no rumble to wait for.
    s.quakeCount = 0;
    s.quakeHits = 3;
    renderer().fx.clear();
    // The renderer's main() works this flag out anew from the number of effects, so the test sets
    // it by hand and calls renderBackground directly.
    renderer().fxThrottle = true;
    s.renderBackground();
    EXPECT_EQ(renderer().fx.size(), size_t(SceneManager::QUAKE_DEBRIS / 2));
}

// A slide of 64 pixels on a row rotates its band four tiles' width with wrap-around, one
// pixel a frame, while the crawlers rest those 64 frames and the refresh frame after.
TEST_F(Scenery, ASlideRotatesItsStripWhileTheCrawlersRest) {
    enter(levelInZone(Map::CHAOS), Map::MAIN_DUNGEON);
    SceneManager& s = *scene();
    struct Case {
        bool row;
        int dist;
    };
    for (const Case c : {Case{true, 64}, Case{false, 48}}) {
        SCOPED_TRACE(c.row ? "row" : "column");
        BitmapData& backdrop = *renderer().backgroundBitmapData;
        ASSERT_EQ(backdrop.width(), 128);
        bool found = false;
        // The slide's axis and length are drawn at random, so seeds are tried until one gives the
        // wanted case. A count of 1 with no slide under way makes the next call choose one; slideY
        // is 0 for a slide along a row.
        for (uint32_t seedTry = 1; seedTry < 2000 && !found; ++seedTry) {
            s.count = 1;
            s.slideDist = 0;
            game->random.r = seedTry * 1000003u;
            s.renderBackground();
            found = s.slideDist == c.dist && (s.slideY == 0) == c.row;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(s.slideRect.width, c.row ? 128 : 16);
        EXPECT_EQ(s.slideRect.height, c.row ? 16 : 128);
        // The copy is taken after the search, whose steps may have let the crawlers change the
        // backdrop. The chosen slide still has its full distance to go here, so this is the
        // picture before its first pixel of movement.
        const BitmapData before = backdrop.clone();
        std::vector<std::pair<int, int>> at;
        for (const auto& a : s.crawlers)
            at.emplace_back(a.x, a.y);
        // Crawlers are matched by index, so this also relies on the list keeping its order.
        auto rested = [&] {
            for (size_t i = 0; i < at.size(); ++i)
                if (s.crawlers[i].x != at[i].first || s.crawlers[i].y != at[i].second) return false;
            return true;
        };
        for (int f = 0; f < c.dist; ++f) {
            s.renderBackground();
            ASSERT_TRUE(rested()) << f;
        }
        EXPECT_EQ(s.slideDist, 0);
        // The slide has moved slideX or slideY, one pixel of either sign, per frame, so the
        // product is its total shift.
        const int dx = s.slideX * c.dist, dy = s.slideY * c.dist;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool inside = s.slideRect.contains(x, y);
                // The check runs backwards, from a pixel to where it came from. For x = 10 and a
                // shift of 64 that is -54, which wraps to 74; 128 is added because % keeps the
                // negative sign. Outside the band a pixel must be where it was.
                const int fromX = inside ? ((x - dx) % 128 + 128) % 128 : x;
                const int fromY = inside ? ((y - dy) % 128 + 128) % 128 : y;
                ASSERT_EQ(backdrop.getPixel32(x, y), before.getPixel32(fromX, fromY))
                    << x << "," << y;
            }
        s.renderBackground();
        EXPECT_TRUE(rested()) << "the refresh frame";
        EXPECT_GE(s.count, 90);
        EXPECT_LT(s.count, 180);
        // The crawlers work on their own pixel buffer, which has to be filled again from the
        // backdrop after a slide. Otherwise they would go on from the picture before it.
        EXPECT_TRUE(
            std::equal(ChaosAutomata::pixels.begin(), ChaosAutomata::pixels.end(), backdrop.data()))
            << "the crawlers read the slid backdrop";
        s.renderBackground();
        EXPECT_FALSE(rested()) << "crawling again";
    }
}

// A backdrop of another size keeps the crawlers and the slides inside it.
TEST_F(Scenery, AnOffSizeBackdropKeepsEverythingInside) {
    std::vector<std::string> traced;
    Game::trace = [&](const std::string& line) { traced.push_back(line); };
    renderer().backgroundBitmapData = std::make_shared<BitmapData>(72, 40, true, 0xFFB0B0B0);
    enter(levelInZone(Map::CHAOS), Map::MAIN_DUNGEON);
    // The small backdrop is set again after the level entry and a second manager is built directly
    // on it, so the size it reads does not depend on what entering the level did to the picture.
    renderer().backgroundBitmapData = std::make_shared<BitmapData>(72, 40, true, 0xFFB0B0B0);
    auto s = std::make_shared<SceneManager>(scene()->mapLevel, Map::MAIN_DUNGEON);
    Game::trace = nullptr;
    EXPECT_NE(
        std::find_if(traced.begin(), traced.end(),
                     [](const std::string& l) { return l.find("72 x 40") != std::string::npos; }),
        traced.end());
    // Slides start after waits of under 180 frames, so this many steps take in several of them as
    // well as long stretches of crawling.
    for (int f = 0; f < 3000; ++f) {
        s->renderBackground();
        for (const auto& a : s->crawlers) {
            ASSERT_LT(a.x, 72);
            ASSERT_LT(a.y, 40);
        }
        // Neither side is a whole number of 16 pixel tiles. A band starting at row 32 would end at
        // 48, past the height of 40, so the choice of band has to allow for the part tile. The
        // rectangle is checked while a slide is under way.
        if (s->slideDist > 0) {
            ASSERT_LE(s->slideRect.right(), 72);
            ASSERT_LE(s->slideRect.bottom(), 40);
        }
    }
}

} // namespace
