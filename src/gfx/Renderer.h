#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/FXPool.h"
#include "runtime/Matrix.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"

class AssetLibrary;
class Game;
class BitmapData;
class Bitmap;
class Shape;
class Sprite;
class CanvasCamera;
class FX;
class DebrisFX;
class SceneManager;
class GifBuffer;
class Map;
class Pixel;
class BlitRect;
class BlitClip;
class FadingBlitRect;
class WritingBlit;
class CogRectBlit;
class DisplayObject;
class ColorTransform;

// The one renderer: composes each frame of play into the 320 x 240 screen bitmap under an
// easing, shaking camera, and holds the blit library every effect and marker draws with.
class Renderer {
  public:
    static constexpr int SHAKE_DIST_MAX = 12;
    static constexpr double INV_SHAKE_DIST_MAX = 1.0 / SHAKE_DIST_MAX;
    // Debris materials: the index into each debris and fade list.
    static constexpr int BLOOD = 0;
    static constexpr int BONE = 1;
    static constexpr int STONE = 2;
    static constexpr std::array<uint32_t, 3> DEBRIS_COLS = {0xFFAA0000, 0xFFFFFFFF, 0xFF000000};
    static constexpr int FX_THROTTLE = 100;
    static constexpr size_t DEBRIS_POOL_SIZE = 4 * FX_THROTTLE;
    static constexpr size_t FX_POOL_SIZE = 4 * FX_THROTTLE;
    static constexpr int FADE_FRAMES = 30;
    static constexpr uint32_t BAND_COL = 0xFF000000;

    // Scratch for the renderer's own copies and fills; hold nothing between calls.
    static Point point;
    static Matrix matrix;

    Game* game;
    std::shared_ptr<CanvasCamera> camera;
    std::shared_ptr<SceneManager> sceneManager;
    // The play screen's recorder, made with its layers.
    std::shared_ptr<GifBuffer> gifBuffer;
    std::shared_ptr<Sprite> canvas;
    std::shared_ptr<Shape> lightningShape;
    // The screen bitmap and its display object.
    std::shared_ptr<BitmapData> bitmapData;
    std::shared_ptr<Bitmap> bitmap;
    // The darkness layer, one pixel a tile magnified 16 times.
    std::shared_ptr<Bitmap> lightBitmap;
    // The backdrop layer (the view's size, refilled every frame) and the backdrop picture it
    // repeats behind empty cells; every new level hands its own picture.
    std::shared_ptr<Bitmap> backgroundBitmap;
    std::shared_ptr<BitmapData> backgroundBitmapData;
    // The level's tile layers pre-rendered (background, then background with the blocks
    // over it): the block one is copied to the screen each frame.
    std::shared_ptr<BitmapData> backBitmapData;
    std::shared_ptr<BitmapData> blockBitmapData;
    // The backdrop pieces of each zone, from which a level's backdrop is laid.
    using PieceLists = std::array<std::vector<std::shared_ptr<BitmapData>>, 4>;
    PieceLists zoneBackgroundBitmaps;
    // The dungeons take BackB1-4, the sewers 5-8, the caves 9-12, the chaos the first eight.
    static PieceLists zoneBackgroundPieces(const AssetLibrary& library);
    // The low-health vignette layer (the view's size) and its picture, one pixel a tile.
    std::shared_ptr<Bitmap> hurtFlash;
    std::shared_ptr<BitmapData> hurtBitmapData;
    std::shared_ptr<Shape> debugShape;
    std::shared_ptr<Shape> debugStayShape;
    // The view rectangle, the source window of the block layer copy.
    Rectangle blockRect;

    // The blit library.
    std::vector<std::shared_ptr<BlitRect>> smallDebrisBlits, bigDebrisBlits;
    std::vector<std::shared_ptr<FadingBlitRect>> smallFadeBlits, bigFadeBlits;
    std::shared_ptr<BlitRect> sparkBlit;
    std::shared_ptr<BlitClip> twinkleBlit, stunBlit, protectionBlit, thornsBlit, novaBlit,
        insertionPointBlit, stairsUpFeatureBlit, stairsDownFeatureBlit, portalFeatureBlit,
        searchFeatureBlit, featureRevealedBlit, minionFeatureBlit, balrogFeatureBlit,
        gateFeatureBlit, trapRevealBlit, secretRevealLeftBlit, secretRevealRightBlit, smiteLeftBlit,
        smiteRightBlit, explosionBlit, cogBlit, redRingBlit, mushroomBlit, stunShockBlit, slashBlit;
    std::vector<std::shared_ptr<BlitClip>> explosionDirBlits;
    std::shared_ptr<CogRectBlit> cogRectBlit;
    std::shared_ptr<WritingBlit> redWritingUnderBlit, redWritingOverBlit;

    std::vector<std::shared_ptr<FX>> fx;
    std::vector<std::shared_ptr<FX>> fxSpawn;
    FXPool<DebrisFX> debrisPool{DEBRIS_POOL_SIZE};
    FXPool<FX> fxPool{FX_POOL_SIZE};
    bool fxThrottle = false;
    // Whole pixels the picture is pushed by; the sign each axis was requested with.
    Point shakeOffset;
    int shakeDirX = 0;
    int shakeDirY = 0;
    // The vignette's decaying pulse, 0 to 0.5.
    double painHurtAlpha = 0;
    bool screenshakeOff = false;
    bool initialized = false;
    // The live window's step over the tile layers (the tile manager's), set by level entry;
    // before the first level nothing comes alive here.
    std::function<void()> liveWindowStep;

    explicit Renderer(Game* game);
    ~Renderer();

    // Once at start-up: the static renderer fields, the blit library, the profile's shake.
    void init(bool screenshakeOff = false);
    // Everything that lives and dies with the play screen, the canvas first.
    void createRenderLayers(const std::shared_ptr<Sprite>& holder);
    // The renderer's own part of level entry: no effects left, the level's scenery. The level
    // entry sets the rest (layer bitmaps, bounds, the darkness layer's visibility).
    void enterLevel(Map& map);
    // What was struck by lightning last step disappears.
    void clearLightning();
    // One frame, composed in a fixed order.
    void main();
    // Asks for a shake of (x, y) pixels, weaker with the rogue's distance from the source.
    void shake(double x, double y, const Pixel* shakeSource = nullptr);
    // One step of the shake: each running axis changes sign, shrinking on its requested side.
    void updateShaker();
    // A blit of every frame of a library clip: the marked placeholder, with a trace line,
    // when its sheet is missing or damaged.
    std::shared_ptr<BlitClip> clipBlit(const std::string& className,
                                       const ColorTransform* colorTransform = nullptr) const;

    // One effect of blit's frames at (x, y); into the spawn list when spawn is set.
    std::shared_ptr<FX> addFX(double x, double y, std::shared_ptr<BlitRect> blit,
                              std::optional<Point> dir = std::nullopt, int delay = 0,
                              bool spawn = false, bool looped = false);
    // Line segments the lightning layer holds room for: several map-wide bolts a frame.
    static constexpr size_t LIGHTNING_STROKES = 8192;
    // The owner's own effect played again at (x, y), made on first use, so a frame takes
    // nothing from the heap; false (and nothing played) while the list still holds it.
    bool replayFX(std::shared_ptr<FX>& kept, double x, double y,
                  const std::shared_ptr<BlitRect>& blit);
    // One debris particle at (x, y) with the start velocity (vx, vy).
    std::shared_ptr<DebrisFX> addDebris(double x, double y, std::shared_ptr<BlitRect> blit,
                                        double vx = 0, double vy = 0,
                                        std::shared_ptr<BlitRect> print = nullptr,
                                        bool smear = false, bool spawn = false);
    // Bursts of one debris material; every count is halved while the throttle is on.
    void createSparkRect(const Rectangle& rect, int quantity, double vx = 0, double vy = 0,
                         int type = BONE);
    void createDebrisRect(const Rectangle& rect, double vx, int quantity, int type);
    void createDebrisRectDir(const Rectangle& rect, double vx, double vy, int quantity, int type);
    void createDebrisExplosion(const Rectangle& rect, double speed, int quantity, int type);
    void createDebrisSpurt(double x, double y, double vx, int quantity, int type);
    void createSparks(double x, double y, double dx, double dy, int quantity);
    // A coin: the small debris blit and its print, else the big pair.
    std::pair<std::shared_ptr<BlitRect>, std::shared_ptr<BlitRect>> pickDebris(int type) const;
    // Drips that ride the rectangle as it moves.
    void createDrips(const std::shared_ptr<Rectangle>& rect, int quantity, int type);

  private:
    void buildBlitLibrary();
    void makeGifBuffer();
    void buildDebrisBlits();
    void buildMarkerBlits();
    void buildEffectBlits();
    std::shared_ptr<DisplayObject> libraryClip(const std::string& className) const;
    // A library bitmap, or a 1 x 1 transparent one with a trace line when it is missing.
    std::shared_ptr<BitmapData> libraryBitmap(const std::string& className) const;
    static std::shared_ptr<BlitClip> codeDrawnMarker(const std::vector<uint32_t>& pixels);

    // The factories' shared draws.
    int burstSize(int quantity) const { return fxThrottle ? quantity / 2 : quantity; }
    Point randomPointIn(const Rectangle& rect) const;

    // The frame's steps, in order.
    void aimCamera();
    void centreNarrowMap();
    void moveCamera();
    void clearScreen();
    void fillOffMapBands();
    void drawBackdrop();
    void drawHurtVignette();
    void drawSceneryBackground();
    void renderPortals();
    void copyBlockLayer();
    void renderChaosWalls();
    void stepLiveWindow();
    void stepLightMap();
    void renderTorches();
    void renderItems();
    void renderEntities();
    void renderBalrog();
    void renderRogue();
    void renderExplosions();
    void drawSceneryForeground();
    void stepEffects();
    void renderEditor();
    void recordGifFrame();

    bool onArea() const;
    // Covers the target with the picture repeating, magnified by scale, one repetition's
    // corner at (originX, originY).
    static void fillRepeating(BitmapData& target, const BitmapData& picture, int scale, int originX,
                              int originY);
    // The vignette's alpha this frame, its pulse stepped; 0 hides it.
    double hurtAlpha();
};
