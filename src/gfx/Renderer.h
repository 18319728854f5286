#pragma once
#include <array>
#include <memory>
#include <vector>

class AssetLibrary;
class Game;
class BitmapData;
class Bitmap;
class Shape;
class Sprite;
class CanvasCamera;
class FX;
class SceneManager;

// Draws each frame of play into the 320 x 240 screen bitmap; the one renderer. Its layers are
// built; drawing the level is not yet, so a frame of play is the black screen.
class Renderer {
  public:
    Game* game;
    std::shared_ptr<BitmapData> bitmapData;
    std::shared_ptr<BitmapData> backBitmapData;
    std::shared_ptr<BitmapData> blockBitmapData;
    std::shared_ptr<BitmapData> backgroundBitmapData;
    // The backdrop pieces of each zone, from which a level's backdrop is laid.
    using PieceLists = std::array<std::vector<std::shared_ptr<BitmapData>>, 4>;
    PieceLists zoneBackgroundBitmaps;
    // The dungeons take BackB1-4, the sewers 5-8, the caves 9-12, the chaos the first eight.
    static PieceLists zoneBackgroundPieces(const AssetLibrary& library);
    std::shared_ptr<CanvasCamera> camera;
    std::shared_ptr<SceneManager> sceneManager;
    // The play view's layers, bottom to top: background fill, screen bitmap, lightning,
    // darkness (one pixel a tile, scaled by 16) and the hurt flash.
    std::shared_ptr<Sprite> canvas;
    std::shared_ptr<Shape> backgroundShape;
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Shape> lightningShape;
    std::shared_ptr<Bitmap> lightBitmap;
    std::shared_ptr<Bitmap> hurtFlash;
    std::vector<std::shared_ptr<FX>> fx;
    bool screenshakeOff = false;
    bool initialized = false;

    explicit Renderer(Game* game);
    ~Renderer();

    // Points the world classes at this renderer and reads the profile's screen shake.
    void init(bool screenshakeOff = false);
    // Fresh render layers and particle lists for a play screen.
    void createRenderLayers(const std::shared_ptr<Sprite>& holder);
    // What was struck by lightning last step disappears.
    void clearLightning();
    void main();
};
