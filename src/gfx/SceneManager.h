#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx/ChaosAutomata.h"
#include "runtime/Rectangle.h"
#include "sound/SoundGroups.h"

class Game;
class Renderer;
class FX;
class BitmapData;
class CollapseEnding;

// The moving scenery a level's tiles do not have: the underworld's stars and waves, the chaos
// zone's crawling, sliding backdrop, the earthquakes once the end is near, and the collapse of
// the overworld's stairs that opens the way home. The renderer steps it once a drawn frame.
class SceneManager {
  public:
    static constexpr int UNDERWORLD_NOVAS = 20;
    static constexpr int UNDERWORLD_NOVA_HEIGHT = 9;
    static constexpr int UNDERWORLD_WAVE_HEIGHT = 12;
    static constexpr double WAVE_SPEED = 0.5;
    static constexpr int CHAOS_SLIDE_DELAY = 90;
    static constexpr int CHAOS_SLIDE_SPEED = 1;
    static constexpr int CHAOS_CRAWLERS = 30;
    static constexpr int QUAKE_DELAY = 300;
    static constexpr int QUAKE_HITS = 4;
    static constexpr int QUAKE_DEBRIS = 200;
    // A hit shakes the view 2 to 5 pixels; hits and rumbles come 5 to 9 frames apart.
    static constexpr int QUAKE_SHAKE = 2;
    static constexpr int QUAKE_SHAKE_SPREAD = 4;
    static constexpr int QUAKE_HIT_GAP = 5;
    // The rumbles and breaking stone of quakes and the collapse.
    static constexpr double STONE_VOLUME = 0.2;
    static inline const std::vector<std::string>& STAR_SOUNDS = SoundGroups::STARS;
    static inline const std::vector<std::string>& DUNGEON_DEATH_SOUNDS = SoundGroups::SCREAMS;

    static Game* game;
    static Renderer* renderer;

    int mapLevel = 0;
    int mapType = 0;
    int mapZone = 0;
    bool quakes = false;

    // The scene's running state, read by tests.
    std::vector<std::shared_ptr<FX>> stars;
    std::shared_ptr<BitmapData> waveBitmap;
    double vx = 0;
    std::vector<ChaosAutomata> crawlers;
    int count = 0;
    Rectangle slideRect;
    int slideX = 0;
    int slideY = 0;
    int slideDist = 0;
    int quakeCount = 0;
    int quakeHits = 0;
    std::unique_ptr<CollapseEnding> endingData;

    // The manager a level just built and peopled gets, or null when it has no scenery.
    static std::shared_ptr<SceneManager> getSceneManager(int level, int type);
    // Whether the husband is rescued or the amulet carried: read at level entry only.
    static bool endingFlag();

    SceneManager(int mapLevel, int mapType);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Before portals and tiles.
    void renderBackground();
    // After every object and explosion, before the effects.
    void renderForeground();

  private:
    // Made once, so that a slide takes nothing from the heap: a column and a row strip.
    std::shared_ptr<BitmapData> columnBuffer;
    std::shared_ptr<BitmapData> rowBuffer;
    std::shared_ptr<BitmapData> slideBuffer;

    bool underworld() const;
    bool chaos() const;

    void setUpUnderworld();
    void placeStar(FX& star) const;
    void setUpChaos();
    void setUpEnding();

    void stepStars();
    void drawWaves();

    void stepChaos();
    void crawl();
    void prepareSlide();
    void slide();
    void refreshCrawl();
    BitmapData* backdrop() const;

    void stepQuake();
    void quakeHit();
};
