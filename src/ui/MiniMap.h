#pragma once
#include "geom/Pixel.h"
#include "runtime/Bitmap.h"
#include "runtime/Rectangle.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "ui/MinimapFX.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Game;
class Renderer;

// The 55 x 41 window in the top-left corner of the play screen: one pixel a tile of what the
// rogue has seen, centred on her, with animated feature markers, her search outline and a
// flash that draws the eye. Make it with std::make_shared.
class MiniMap : public Sprite {
  public:
    using PropertyMap = std::vector<std::vector<int32_t>>;
    static constexpr int WIDTH = 55;
    static constexpr int HEIGHT = 41;
    static constexpr int CENTRE_X = WIDTH / 2;
    static constexpr int CENTRE_Y = HEIGHT / 2;
    static constexpr uint32_t SEARCH_COL = 0xFFFFFFFF;
    static constexpr double FLASH_PROMPT_STEP = 0.15;
    static constexpr uint32_t WINDOW_COL = 0x66666666;
    static constexpr uint32_t BORDER_COL = 0xFF999999;

    // Where the rogue is and whether she searches (radius -1 when not).
    struct Rogue {
        int mapX = 0;
        int mapY = 0;
        int searchRadius = -1;
    };

    Game* game;
    Renderer* renderer;
    std::shared_ptr<Bitmap> window;
    std::shared_ptr<Shape> flashPrompt;
    std::shared_ptr<Bitmap> playerMark;
    std::shared_ptr<Bitmap> border;
    std::shared_ptr<BitmapData> bitmapData; // the explored map
    const PropertyMap* blockMap = nullptr;
    Rectangle view{0, 0, WIDTH, HEIGHT};
    std::vector<std::shared_ptr<MinimapFX>> fx;

    // The feature animations.
    std::shared_ptr<BlitClip> stairsUpBlit, stairsDownBlit, portalBlit, searchBlit, gateBlit,
        featureRevealedBlit, minionBlit, balrogBlit;

    // The rogue now, or none before she exists (reads Game::game->player unless set).
    std::function<std::optional<Rogue>()> rogue;
    // Reveals the portal in the entity layer at a tile: 0 when the cell holds none, 1 when
    // it held one not seen before (which now shows its own marker), 2 when already seen.
    // Reads the game's tile layers unless set.
    std::function<int(int mapX, int mapY)> revealPortalAt;
    // Plays the "ping" of a marker added with a reveal flash.
    std::function<void()> ping;
    // Stairs and portals of the level, for reveal (read from game->map unless set).
    std::function<std::vector<Pixel>()> stairsUp, stairsDown, portalPositions;

    MiniMap(const PropertyMap& blockMap, Game* game = nullptr, Renderer* renderer = nullptr);

    void newMap(const PropertyMap& blockMap);
    std::shared_ptr<MinimapFX> addFeature(int x, int y, std::shared_ptr<BlitClip> anim,
                                          bool searchReveal = false);
    std::shared_ptr<MinimapFX> addFX(double x, double y, std::shared_ptr<BlitClip> anim,
                                     std::optional<Point> dir = std::nullopt, int delay = 0,
                                     bool looped = false);
    void reveal();
    void render();
    void triggerFlashPrompt();
    void renderTo(BitmapData& target);

  private:
    std::optional<Rogue> currentRogue() const;
    int revealPortal(int mapX, int mapY);
    void stepMarkers(BitmapData* target, Rectangle* view);
    void makeBlits();
};
