// Start-up, init and reset of the root object, analytics and the version text.
#include "Game.h"

#include <cstdio>

#include "GameSeams.h"
#include "GameStore.h"
#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "ai/HorrorBrain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Entity.h"
#include "engine/Epilogue.h"
#include "engine/Item.h"
#include "engine/MissileFactory.h"
#include "engine/Player.h"
#include "engine/Sleep.h"
#include "gfx/CanvasCamera.h"
#include "gfx/DebrisFX.h"
#include "gfx/DripFX.h"
#include "gfx/FX.h"
#include "gfx/ItemClip.h"
#include "gfx/LightMap.h"
#include "gfx/Lightning.h"
#include "gfx/Renderer.h"
#include "gfx/SceneManager.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/Event.h"
#include "runtime/HostServices.h"
#include "runtime/RuntimeClock.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/FileManager.h"
#include "ui/Key.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/Editor.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuButton.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/MissileButton.h"
#include "ui/menu/PlayerConsumedMenu.h"
#include "ui/menu/QuestMenuList.h"
#include "ui/menu/QuestMenuOption.h"
#include "ui/menu/TitleMenu.h"
#include "util/FPS.h"

#ifdef VESSAMINE_DESKTOP
bool Game::MOBILE = false;
#else
bool Game::MOBILE = true;
#endif
bool Game::ONLINE = VESSAMINE_ONLINE;
bool Game::TEST_BED_INIT = false;
bool Game::CLEAR_SAVE = false;
double Game::VERSION_NUM = 1.1;
uint32_t Game::PLAY_SEED = 0;

Game* Game::game = nullptr;
std::shared_ptr<Renderer> Game::renderer;
std::shared_ptr<Shape> Game::debug;
std::shared_ptr<Shape> Game::debugStay;
std::shared_ptr<Dialog> Game::dialog;
bool Game::fullscreenOn = false;
bool Game::allowScriptAccess = false;
std::function<void(const std::string&)> Game::trace = [](const std::string& s) {
    HostServices::trace(s);
};

// Start-up: each step relies on the ones before it.
Game::Game() {
    root = std::make_shared<Sprite>();
    setStaticReferences(this);
    actualFrameCount = 1;
    probeScriptBridge();
    random = Rng(PLAY_SEED); // 0: seeded from the clock
    decodeStatTables();
    loadStore();
    applyProfileSettings();
    chooseFirstState();
    createLibraryAndRenderer();
    setParticleMasks();
    banRandomEnchantments();
    buildLookupTables();
    createSceneServices();
    startMeterAndSound();
    takeLivesFromProfile();
    trackEvent("load complete");
    setUpWhenOnStage();
}

// A native build has no hosting page, so there is no script bridge to probe.
void Game::probeScriptBridge() {
    allowScriptAccess = false;
}

void Game::decodeStatTables() {
    Character::decodeStats();
    Item::decodeStats();
}

// The stored profile and run; a dead run never continues.
void Game::loadStore() {
    GameStore::load(CLEAR_SAVE);
}

void Game::applyProfileSettings() {
    seams::setMapSeed(GameStore::profileSeed());
    applyMenuMoveSpeed(GameStore::profileInt("menuMoveSpeed", 4));
    dogmaticMode = GameStore::profileBool("dogmaticMode", false);
    multiplayer = GameStore::profileBool("multiplayer", false);
    endGameEvent = false;
    firstInstructions = ONLINE;
}

// The stored speed is checked only to 0..60; the menu divides by it.
void Game::applyMenuMoveSpeed(int stored) {
    Menu::moveDelay = Menu::clampMoveDelay(stored);
    if (Menu::moveDelay != stored && trace)
        trace("menuMoveSpeed " + std::to_string(stored) + " out of range, using " +
              std::to_string(Menu::moveDelay));
}

void Game::chooseFirstState() {
    if (!ONLINE || GameStore::profileBool("playerConsumed", false) || TEST_BED_INIT)
        state = GAME;
    else
        state = TITLE;
}

void Game::createLibraryAndRenderer() {
    library = std::make_shared<Library>();
    renderer = std::make_shared<Renderer>(this);
    renderer->init(GameStore::profileBool("screenshakeOff", false));
}

// What particles pass through.
void Game::setParticleMasks() {
    DebrisFX::IGNORE_PROPERTIES = Collider::CHARACTER | Collider::LEDGE | Collider::LADDER |
                                  Collider::HEAD | Collider::CORPSE;
    DripFX::IGNORE_PROPERTIES =
        Collider::CHARACTER | Collider::LADDER | Collider::HEAD | Collider::CORPSE;
}

void Game::banRandomEnchantments() {
    Effect::BANNED_RANDOM_ENCHANTMENTS = {Effect::PORTAL, Effect::NULL_RUNE,
                                          Effect::CHAOS,  Effect::IDENTIFY,
                                          Effect::HOLY,   Effect::FEMALE_POLYMORPH};
}

// Glyphs, tile tables and the glow table: every text box and bar is made after this.
void Game::buildLookupTables() {
    TextBox::init(*library->assets);
    seams::initTileTables(*library);
    ProgressBar::initGlowTable();
}

void Game::createSceneServices() {
    sleep = std::make_shared<Sleep>(this, renderer.get());
    transition = std::make_shared<Transition>();
    lightning = std::make_shared<Lightning>();
    editor = std::make_shared<Editor>(this, renderer.get());
}

// The meter counts on a frame listener of its own, in the runtime's real time.
void Game::startMeterAndSound() {
    FPS::clock = [] { return RuntimeClock::now(); };
    FPS::start();
    root->addEventListener(Event::ENTER_FRAME, [](Event&) { FPS::frame(); });
    SoundManager::setFrameEvents(root);
    SoundManager::init(GameStore::profileBool("sfx", true), GameStore::profileBool("music", true));
    soundQueue = std::make_shared<SoundQueue>();
}

void Game::takeLivesFromProfile() {
    lives = 0;
    livesAvailable = GameStore::profileInt("livesAvailable", 3);
}

void Game::setUpWhenOnStage() {
    if (stage())
        addedToStage();
    else
        addedListener =
            root->addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { addedToStage(); });
}

// The root and the classes that reach it through a static field.
void Game::setStaticReferences(Game* g) {
    game = g;
    if (g)
        UserData::print = [g](const std::string& line) {
            if (g->console) g->console->print(line);
        };
    else
        UserData::print = nullptr;
    // Where a file went, or that it could not be written, is the player's to read.
    if (g)
        FileManager::report = [g](const std::string& line) {
            if (g->console)
                g->console->print(line);
            else
                HostServices::trace(line);
        };
    else
        FileManager::report = nullptr;
    Entity::game = g;
    LightMap::game = g;
    Effect::game = g;
    if (g) {
        Effect::pool.fill(Effect::POOLED_EFFECTS);
        g->effects.reserve(Effect::POOLED_EFFECTS);
    }
    FX::game = g;
    Brain::game = g;
    Lightning::game = g;
    ItemClip::game = g;
    SceneManager::game = g;
    QuestMenuList::game = g;
    QuestMenuOption::game = g;
    EditorMenuList::game = g;
    Menu::game = g;
    MenuButton::game = g;
    MissileButton::game = g;
    IconButton::game = g;
    MissileFactory::install(g);
    seams::setStaticGame(g);
    seams::reachEffects(g);
}

Game::~Game() {
    FPS::stop();
    removeListeners();
    if (Stage* s = stage())
        for (auto& [id, type] : focusListeners)
            s->removeEventListener(type, id);
    if (root) root->removeChildren();
    if (game == this) {
        renderer.reset();
        debug.reset();
        debugStay.reset();
        setStaticReferences(nullptr);
    }
}

void Game::addedToStage() {
    if (stageSetUp) return;
    stageSetUp = true;
    if (addedListener >= 0) root->removeEventListener(Event::ADDED_TO_STAGE, addedListener);
    addedListener = -1;
    if (!Key::initialized) {
        if (Stage* s = stage())
            Key::init(*s);
        else
            Key::init();
        Key::custom = GameStore::customKeys();
        Key::hotKeyTotal = 10;
    }
    root->scaleX = root->scaleY = 2;
    init();
}

std::string Game::versionToString() {
    return versionToString(VERSION_NUM);
}

std::string Game::versionToString(double version) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", version);
    std::string s = buf;
    if (s.size() < 4) s += "0";
    s.insert(s.size() - 1, ".");
    return s;
}

std::vector<std::string> Game::trackEvent(const std::string& action, const std::string& label) {
    int seconds = frameCount / FRAMES_PER_SECOND;
    std::vector<std::string> event = {"_trackEvent", "game_events_alpha", action, label,
                                      std::to_string(seconds)};
    // With no hosting page the list goes to the debug trace only.
    std::string line = "trackEvent:";
    for (const auto& part : event)
        line += " [" + part + "]";
    if (trace) trace(line);
    lastTrackEvent = event;
    return event;
}

std::string Game::levelLabel() const {
    return seams::levelLabel(*this);
}
std::string Game::levelName() const {
    return seams::levelName(*this);
}

// Builds the screen for the current state and, in play, the run and the level.
void Game::init() {
    seams::seedRunGenerator(GameStore::runSeed());
    const bool play = state == GAME || state == MENU;
    if (play)
        buildPlayScreen();
    else if (state == TITLE)
        buildTitleScreen();
    root->addChild(transition);
    buildMenus();
    // The view keeps clear of the touch buttons down the sides, and only where they are.
    CanvasCamera::INTERFACE_BORDER_SIDES = MOBILE ? CanvasCamera::TOUCH_BORDER_SIDES : 0;
    if (MOBILE) buildTouchButtons();
    // The focus listeners: the host glue routes activation to onFocus and deactivation to
    // onFocusLost for the life of the app.
    if (firstInit) createFocusPrompt();
    if (play) initPlay();
    if (state == TITLE) showTitleMenu();
    addListeners();
    startOpening(play);
    if (forceFocus)
        waitForFocus();
    else
        changeMusic();
    firstInit = false;
}

void Game::showTitleMenu() {
    menuCarousel->setCurrentMenu(titleMenu);
    if (titlePressMenuText) titlePressMenuText->visible = !menuCarousel->active;
    if (MOBILE && menuButton) menuButton->alert();
}

// The test bed, or the fade from black into play: through the instructions after start-up,
// else with the entered level's name as its caption.
void Game::startOpening(bool play) {
    if (TEST_BED_INIT) {
        initTestBed();
    } else if (ONLINE && !GameStore::profileBool("playerConsumed", false) && play) {
        if (firstInstructions)
            transition->init([this] { initInstructions(); }, nullptr, "", true);
        else
            transition->init([] {}, nullptr, levelName(), true);
    }
}

// The first init waits behind the focus prompt until the app is activated.
void Game::waitForFocus() {
    onFocusLost();
    forceFocus = false;
}

void Game::initPlay() {
    menuCarousel->setCurrentMenu(gameMenu);
    addFpsText(gameMenu->debugOption->active);
    frameCount = 1;
    deepestLevelReached = 1;
    livesAvailable = GameStore::profileInt("livesAvailable", 3);
    lives = 0;
    entities.clear();
    items.clear();
    effects.clear();
    torches.clear();
    portals.clear();
    chaosWalls.clear();
    explosions.clear();
    portalHash.clear();
    GameStore::bindRuneNames();
    Brain::initCharacterLists();
    Brain::voiceCount = Brain::VOICE_DELAY + static_cast<int>(random.range(30));
    seams::makeContent(*this);
    seams::createStoryCharCodes();
    sleep->initDreams();
    GameStore::loadPreviousPassage();
    setLevel(GameStore::runLevel(), GameStore::runMapType());
    GameStore::markVisited(levelName());
}

void Game::buildMenus() {
    if (!menuCarousel) {
        menuCarousel = std::make_shared<MenuCarousel>();
        gameMenu = std::make_shared<GameMenu>(WIDTH, CONSOLE_Y);
        InventoryMenuList::reachFromEffects();
        LoreMenuList::setEffectHooks();
        deathMenu = std::make_shared<DeathMenu>(WIDTH, CONSOLE_Y);
        playerConsumedMenu = std::make_shared<PlayerConsumedMenu>(WIDTH, CONSOLE_Y);
        titleMenu = std::make_shared<TitleMenu>(gameMenu);
        menuCarousel->addMenu(gameMenu);
        menuCarousel->addMenu(deathMenu);
        menuCarousel->addMenu(playerConsumedMenu);
        menuCarousel->addMenu(titleMenu);
        titleMenu->continueOption->active = GameStore::runHasRogue();
        titleMenu->update();
    } else {
        if (seams::mapSeed() == 0)
            gameMenu->seedInputList->option->name = std::to_string(seams::runGeneratorSeed());
        gameMenu->questsList->loadFromObject(UserData::gameState);
        titleMenu->continueOption->active = GameStore::runHasRogue();
        titleMenu->restCursor();
        titleMenu->update();
    }
    addMenus();
}

void Game::buildTouchButtons() {
    menuButton = std::make_shared<MenuButton>();
    menuButton->attach(stage());
    missileButton = std::make_shared<MissileButton>();
    missileButton->attach(stage());
    missileButton->initHotKey(gameMenu);
    searchButton = std::make_shared<IconButton>();
    searchButton->attach(stage());
    searchButton->setId(IconButton::SEARCH);
    searchButton->initHotKey(gameMenu);
    disarmButton = std::make_shared<IconButton>();
    disarmButton->attach(stage());
    disarmButton->setId(IconButton::DISARM);
    disarmButton->initHotKey(gameMenu);
    if (library) {
        menuButton->dress(*library);
        missileButton->dress(*library);
        searchButton->dress(*library);
        disarmButton->dress(*library);
    }
    root->addChild(menuButton);
    root->addChild(missileButton);
    root->addChild(searchButton);
    root->addChild(disarmButton);
    // Down the right edge: menu, disarm, search, missile; then the missile button to the
    // lower left.
    TouchButton* stack[] = {menuButton.get(), disarmButton.get(), searchButton.get(),
                            missileButton.get()};
    for (int i = 0; i < 4; ++i) {
        stack[i]->x = WIDTH - menuButton->width;
        stack[i]->y = i * (menuButton->height + 5);
    }
    if (state != GAME && state != MENU) {
        searchButton->visible = false;
        disarmButton->visible = false;
    }
    missileButton->x = 4;
    missileButton->y = CONSOLE_Y - (missileButton->height + 24);
    transition->buttons = {menuButton, disarmButton, searchButton, missileButton};
}

// Tears the screen and the level down and runs init again in the state the caller set.
void Game::reset(bool newGame) {
    removeListeners();
    destroyTouchButtons();
    root->removeChildren();
    dropLevel();
    returnLivesToPool();
    if (newGame) GameStore::newRun();
    SoundManager::musicTimes.clear();
    seams::clearConsole(*this);
    editor->deactivate();
    init();
}

void Game::destroyTouchButtons() {
    for (TouchButton* b : std::initializer_list<TouchButton*>{
             menuButton.get(), missileButton.get(), searchButton.get(), disarmButton.get()})
        if (b) b->destroy();
    menuButton.reset();
    missileButton.reset();
    searchButton.reset();
    disarmButton.reset();
}

// The rogue, her minion, the boss and the level go; the minimap, the console, the menus and
// the services made at start-up stay.
void Game::dropLevel() {
    player.reset();
    minion.reset();
    balrog.reset();
    departedBalrog.reset();
    mapTileManager.reset();
    map.reset();
    world.reset();
    lightMap.reset();
}

void Game::returnLivesToPool() {
    livesAvailable += lives;
    lives = 0;
}

// The test bed opens with the colliders, the path graph and the brains' paths drawn.
void Game::initTestBed() {
    if (gameMenu && gameMenu->editorList) {
        EditorMenuList& palette = *gameMenu->editorList;
        for (const auto& view :
             {palette.renderAIPathsList, palette.renderAIGraphList, palette.renderCollisionList})
            view->selection = EditorMenuList::ON;
    }
    launchTestBed();
}

// Nothing is stored from here on: edits and placements must not reach the saved run.
void Game::launchTestBed() {
    GameStore::disable();
    EditorMenuList* palette = gameMenu ? gameMenu->editorList.get() : nullptr;
    if (palette) Map::testBedSelection = palette->dungeonLevelList->selection;
    setLevel(-1, Map::MAIN_DUNGEON);
    if (palette) palette->setLight(palette->lightList->selection);
}
