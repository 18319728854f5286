#pragma once
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/MapCell.h"
#include "util/Rng.h"

class Sprite;
class Shape;
class Stage;
class DisplayObject;
class ColorTransform;
class Renderer;
class Dialog;
class Player;
class Minion;
class Character;
class Pixel;
class Balrog;
class Content;
class Map;
class CollisionWorld;
class MapTileManager;
class LightMap;
class MiniMap;
class Portal;
class Entity;
class Item;
class Torch;
class ChaosWall;
class Explosion;
class Effect;
class Library;
class SoundQueue;
class Sleep;
class Transition;
class Lightning;
class Editor;
class Console;
class MenuCarousel;
class GameMenu;
class DeathMenu;
class PlayerConsumedMenu;
class TitleMenu;
class Epilogue;
class ProgressBar;
class TextBox;
class MenuButton;
class MissileButton;
class IconButton;

// The root of the app: owns the run and the current level, builds the screens,
// and steps the world once a frame through the seven game states.
class Game {
  public:
    // --- build-time switches (settable in tests) ---
    // Phone variant: touch buttons and touch wording. Main sets it; the desktop build
    // (VESSAMINE_DESKTOP) defaults it off.
    static bool MOBILE;
    static bool ONLINE;
    static bool TEST_BED_INIT;
    static bool CLEAR_SAVE;
    static double VERSION_NUM;
    // The play generator's seed for the next root; 0, as in play, takes it from the clock.
    static uint32_t PLAY_SEED;

    // --- constants ---
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;
    static constexpr int CONSOLE_HEIGHT = 35; // the console's own height
    static constexpr int CONSOLE_Y = HEIGHT - CONSOLE_HEIGHT;
    static constexpr int MAX_LEVEL = 20;
    static constexpr double HEALTH_GLOW_RATIO = 0.3;
    static constexpr uint32_t DEFAULT_BAR_COL = 0xFFCCCCCC;
    static constexpr uint32_t DISABLED_BAR_COL = 0xFFAA0000;
    static constexpr uint32_t GLOW_BAR_COL = 0xAA0000;
    static const ColorTransform& RED_COL();
    static constexpr int HIDE_MOUSE_FRAMES = 45;
    static constexpr double MOUSE_SWIPE_SEGMENT = 32 / (2 * M_PI);
    static constexpr double SOUND_DIST_MAX = 12;
    static constexpr double INV_SOUND_DIST_MAX = 1.0 / 12;
    static constexpr double SOUND_HORIZ_DIST_MULTIPLIER = 1.5;
    static constexpr int FRAMES_PER_SECOND = 30;

    // game states
    static constexpr int GAME = 0;
    static constexpr int MENU = 1;
    static constexpr int DIALOG = 2;
    static constexpr int TITLE = 3;
    static constexpr int INSTRUCTIONS = 4;
    static constexpr int EPILOGUE = 5;
    static constexpr int UNFOCUSED = 6;

    // slots of the key table
    static constexpr int UP_KEY = 0;
    static constexpr int DOWN_KEY = 1;
    static constexpr int LEFT_KEY = 2;
    static constexpr int RIGHT_KEY = 3;
    static constexpr int MENU_KEY = 4;

    // --- statics ---
    static Game* game;
    static std::shared_ptr<Renderer> renderer;
    static std::shared_ptr<Dialog> dialog;
    // The renderer's two debugging layers: cleared every world step, and never cleared.
    static std::shared_ptr<Shape> debug;
    static std::shared_ptr<Shape> debugStay;
    static bool fullscreenOn;
    // There is no hosting page in a native build, so this stays false.
    static bool allowScriptAccess;

    // --- the display root: everything shown is its child ---
    std::shared_ptr<Sprite> root;

    // --- the run ---
    std::shared_ptr<Player> player;
    std::shared_ptr<Minion> minion;
    std::shared_ptr<Balrog> balrog;
    // A boss that died or went down the stairs, kept until the world step that saw it go has
    // unwound (its own calls may still be on the stack).
    std::shared_ptr<Balrog> departedBalrog;
    std::shared_ptr<Content> content;
    Rng random{1};
    int lives = 0;
    int livesAvailable = 0;
    int deepestLevelReached = 1;
    bool dogmaticMode = false;
    bool multiplayer = false;
    std::string playerSelectedMusic; // empty: none chosen
    bool endGameEvent = false;
    bool firstInstructions = false;

    // --- the level ---
    std::shared_ptr<Map> map;
    std::shared_ptr<CollisionWorld> world;
    std::shared_ptr<MapTileManager> mapTileManager;
    std::shared_ptr<LightMap> lightMap;
    std::shared_ptr<MiniMap> miniMap;
    std::shared_ptr<Portal> entrance;
    std::vector<std::shared_ptr<Entity>> entities;
    // Items, and the chests and altars that live beside them.
    std::vector<std::shared_ptr<Entity>> items;
    std::vector<std::shared_ptr<Torch>> torches;
    std::vector<std::shared_ptr<Portal>> portals;
    std::vector<std::shared_ptr<ChaosWall>> chaosWalls;
    std::vector<std::shared_ptr<Explosion>> explosions;
    std::vector<std::shared_ptr<Effect>> effects;
    std::map<std::string, std::shared_ptr<Portal>> portalHash;

    // --- services made once ---
    std::shared_ptr<Library> library;
    std::shared_ptr<SoundQueue> soundQueue;
    std::shared_ptr<Sleep> sleep;
    std::shared_ptr<Transition> transition;
    std::shared_ptr<Lightning> lightning;
    std::shared_ptr<Editor> editor;
    std::shared_ptr<Console> console;
    std::shared_ptr<MenuCarousel> menuCarousel;
    std::shared_ptr<GameMenu> gameMenu;
    std::shared_ptr<DeathMenu> deathMenu;
    std::shared_ptr<PlayerConsumedMenu> playerConsumedMenu;
    std::shared_ptr<TitleMenu> titleMenu;
    std::shared_ptr<DisplayObject> focusPrompt;
    std::shared_ptr<Epilogue> epilogue;

    // --- screen parts made by every init ---
    std::shared_ptr<ProgressBar> playerHealthBar;
    std::shared_ptr<DisplayObject> livesPanel;
    std::shared_ptr<ProgressBar> minionHealthBar;
    std::shared_ptr<ProgressBar> playerXpBar;
    std::shared_ptr<ProgressBar> playerActionBar;
    std::shared_ptr<ProgressBar> enemyHealthBar;
    std::shared_ptr<DisplayObject> keyItemStatus;
    std::shared_ptr<DisplayObject> levelNumGfx;
    std::shared_ptr<Sprite> miniMapHolder;
    std::shared_ptr<Sprite> confusionOverlayHolder;
    std::shared_ptr<Sprite> instructionsHolder;
    std::shared_ptr<TextBox> titlePressMenuText;
    std::shared_ptr<TextBox> fpsText;
    std::shared_ptr<MenuButton> menuButton;
    std::shared_ptr<MissileButton> missileButton;
    std::shared_ptr<IconButton> searchButton;
    std::shared_ptr<IconButton> disarmButton;

    // --- counters and flags ---
    int state = GAME;
    int focusPreviousState = GAME;
    int instructionsPreviousState = GAME;
    int frameCount = 0;
    int actualFrameCount = 0;
    bool forceFocus = true;

    // --- pointer (swipes) ---
    bool mousePressed = false;
    int mousePressedCount = 0;
    int mouseSwipeSent = 0;
    // The pointer's current position in game pixels, kept by the pointer handlers.
    double mouseX = 0;
    double mouseY = 0;
    bool mouseHidden = false;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The stage set-up: keyboard, scale 2, then init. Runs once the root is on the stage
    // (tests without a stage call it by hand: the handlers are then called directly).
    void addedToStage();
    Stage* stage() const;

    static std::string versionToString();
    static std::string versionToString(double version);

    void reset(bool newGame = true);
    void launchTestBed();
    void initTestBed();
    // Writes the event to the debug trace; returns the list as sent.
    std::vector<std::string> trackEvent(const std::string& action, const std::string& label = "");
    // The label of the current level for analytics events.
    std::string levelLabel() const;
    // The name of the current level (Map::getName), "" before the first level.
    std::string levelName() const;

    void pauseGame();
    void menuToggle();
    int getMouseSwipe(bool diagonals = false);

    // --- handlers; public so the host glue and tests can call them directly ---
    void main();
    // isRepeat: the operating system's auto-repeat of a held key.
    void keyPressed(int keyCode, bool isRepeat = false);
    void onFocusLost();
    void onFocus();
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    void mouseMove(double x, double y);

    // Level entry: the one way into a level and the save point.
    void setLevel(int level, int type);
    // The level's grid of property bits for the physics, with the rim marked.
    static std::vector<std::vector<int32_t>>
    createPropertyMap(const std::vector<std::vector<MapCell>>& blockLayer);

    // The last trackEvent list, for tests and the debug trace.
    std::vector<std::string> lastTrackEvent;
    // The debug trace; standard error unless a test puts its own.
    static std::function<void(const std::string&)> trace;

    // --- run events and screens ---
    // A sound made at a tile, quieter with distance; with names, name keys a group of which
    // one member plays.
    void createDistSound(int mx, int my, const std::string& name,
                         const std::vector<std::string>& names = {}, double volume = 1);
    void changeMusic();
    void addLife();
    void loseLife();
    void levelComplete();
    std::shared_ptr<Item> getFloorItem(int name, int type);
    std::shared_ptr<DisplayObject> getTitleGfx();
    void createFocusPrompt();
    void initInstructions();
    void clearInstructions();
    void epilogueInit();
    void consumedPlayerInit();
    // The lives panel of the health bar: three marks _1, _2, _3 that play "fadeIn" when a
    // life is gained and stop at "dead" when one is spent. Hidden until a life is gained.
    std::shared_ptr<DisplayObject> createLivesPanel();
    // Whether the rogue carries the amulet (armour YENDOR in the inventory).
    bool carriesAmulet() const;
    // The screens' display objects (the instructions while shown).
    std::shared_ptr<Sprite> instructions;

  private:
    // Which music suits the moment, in the order the rules are tried.
    enum class MusicRule { CHOSEN_TRACK, SILENCE, TITLE_THEME, SLEEP, OVERWORLD, UNDERWORLD, ZONE };
    MusicRule musicRule() const;

    // start-up
    static void setStaticReferences(Game* game);
    void probeScriptBridge();
    void decodeStatTables();
    void loadStore();
    void applyProfileSettings();
    void chooseFirstState();
    void createLibraryAndRenderer();
    void setParticleMasks();
    void banRandomEnchantments();
    void buildLookupTables();
    void createSceneServices();
    void startMeterAndSound();
    void takeLivesFromProfile();
    void setUpWhenOnStage();

    // init and reset
    void init();
    void showTitleMenu();
    void startOpening(bool play);
    void waitForFocus();
    void destroyTouchButtons();
    void dropLevel();
    void returnLivesToPool();

    // level entry (GameLevel*.cpp)
    void prepareMenusForEntry(int type);
    int lockTestBed();
    void saveLevelLeft(int level, int type);
    void dismissEffectsLeftBehind();
    void emptyLevelLists();
    void letGoOfLevelLeft();
    void buildLevel(int level, int type);
    void placeCast(const Pixel& start);
    void openTileLayers();
    void preRenderLayers();
    void setMapBounds();
    void lightLevel();
    void openLiveWindow();
    void chooseEntrance();
    void pointMiniMap();
    Pixel levelStart() const;
    void snapCameraToStart();
    void createRogueAndMinion(const Pixel& start);
    void restoreRogue();
    void restoreMinion();
    static void placeOnStart(Character& c, const Pixel& start);
    void placeMinion(const Pixel& start);
    void placeBoss(const Pixel& start);
    void walkIn();
    void changeAreaForms();
    void enterOverworld();
    void leaveArea();
    void armEndGame();

    // the frame
    bool runStateFrame();
    void countDownPointerHide();
    bool stepRogue();
    void stepLevelObjects();
    void countDownVoices();
    void checkCheatCode();
    void addListeners();
    void removeListeners();
    bool worldAdvances() const;
    // One world step; false when the rogue's step started a transition and the frame ends.
    bool worldStep();
    void refreshCharacterTiles();
    void buildPlayScreen();
    void buildTitleScreen();
    void buildMenus();
    void applyMenuMoveSpeed(int stored);
    void buildTouchButtons();
    void initPlay();
    void addFpsText(bool visible);
    void addMenus();

    double mouseDownX = 0;
    double mouseDownY = 0;
    int hideMouseFrames = 0;
    bool listening = false;
    // Ids of the stage's and the root's listeners that reset removes.
    std::vector<std::pair<int, std::string>> stageListeners;
    int frameListener = -1;
    int addedListener = -1;
    bool focusListening = false;
    std::vector<std::pair<int, std::string>> focusListeners;
    bool stageSetUp = false;
    bool firstInit = true;
};
