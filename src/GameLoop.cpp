// The frame loop of the root object: the states, one world step, the menu key and focus.
#include "Game.h"

#include "GameSeams.h"
#include "ai/Brain.h"
#include "ai/HorrorBrain.h"
#include "ai/PlayerBrain.h"
#include "engine/Balrog.h"
#include "engine/ChaosWall.h"
#include "engine/Effect.h"
#include "engine/Entity.h"
#include "engine/Epilogue.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/Sleep.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Event.h"
#include "runtime/HostServices.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/MouseEvent.h"
#include "runtime/Point.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "sound/SoundQueue.h"
#include "ui/Key.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"
#include "ui/menu/Editor.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuCarousel.h"
#include "util/FPS.h"
#include "util/stepLiveList.h"

// Null when there is no root, so callers test the result before they add or remove handlers.
Stage* Game::stage() const {
    return root ? root->stage() : nullptr;
}

// Registers the pointer, key and frame handlers and keeps their ids, which removeListeners needs
// to undo them. Calls have to alternate with removeListeners: a second call in a row would add the
// same handlers again and overwrite frameListener. Without a stage the listening flag is set but
// nothing is registered.
void Game::addListeners() {
    listening = true;
    Stage* s = stage();
    if (!s) return;
    // Pointer events in the root's own (game pixel) coordinates.
    using PointerHandler = void (Game::*)(double, double);
    // The id is stored together with its event type because removeEventListener asks for both.
    auto pointer = [this, s](const char* type, PointerHandler handler) {
        int id = s->addEventListener(type, [this, handler](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            Point p = root->globalToLocal(Point(m.stageX, m.stageY));
            (this->*handler)(p.x, p.y);
        });
        stageListeners.emplace_back(id, type);
    };
    pointer(MouseEvent::MOUSE_MOVE, &Game::mouseMove);
    pointer(MouseEvent::MOUSE_DOWN, &Game::mouseDown);
    pointer(MouseEvent::MOUSE_UP, &Game::mouseUp);
    stageListeners.emplace_back(s->addEventListener(KeyboardEvent::KEY_DOWN,
                                                    [this](Event& e) {
                                                        auto& k = static_cast<KeyboardEvent&>(e);
                                                        keyPressed(static_cast<int>(k.keyCode),
                                                                   k.repeat);
                                                    }),
                                KeyboardEvent::KEY_DOWN);
    // This handler sits on the root and not on the stage, so its id is kept apart from
    // stageListeners.
    frameListener = root->addEventListener(Event::ENTER_FRAME, [this](Event&) { main(); });
    // The focus handlers go into their own list, which removeListeners leaves alone. The flag
    // keeps a later addListeners from registering them twice, and a return of focus is noticed
    // even while the other input is off.
    if (!focusListening) {
        // Kept for the life of the app.
        focusListening = true;
        focusListeners.emplace_back(
            s->addEventListener(Event::DEACTIVATE, [this](Event&) { onFocusLost(); }),
            Event::DEACTIVATE);
        focusListeners.emplace_back(
            s->addEventListener(Event::ACTIVATE, [this](Event&) { onFocus(); }), Event::ACTIVATE);
        // The options name what the screen is, however it got there.
        focusListeners.emplace_back(
            s->addEventListener(Event::FULLSCREEN,
                                [](Event&) { fullscreenOn = HostServices::isFullScreen(); }),
            Event::FULLSCREEN);
    }
}

// The flag drops first, so main() returns at once should a frame event still arrive. The ids are
// then cleared, and -1 marks that no frame handler is registered.
void Game::removeListeners() {
    listening = false;
    if (Stage* s = stage())
        for (auto& [id, type] : stageListeners)
            s->removeEventListener(type, id);
    stageListeners.clear();
    if (root && frameListener >= 0) root->removeEventListener(Event::ENTER_FRAME, frameListener);
    frameListener = -1;
}

// In dogmatic mode the world waits for the player: it stands still while she is awake, walking,
// has a searchRadius of -1, no key is down and no drag is long enough to count as a swipe. Outside
// that mode, or without a player, it advances. The cast is needed because getMouseSwipe records
// its result in mouseSwipeSent; it is reached only when all the other conditions hold and the
// pointer is pressed.
bool Game::worldAdvances() const {
    if (!dogmaticMode || !player) return true;
    const bool still = !player->asleep && player->searchRadius == -1 &&
                       player->state == Character::WALKING && Key::keysPressed == 0 &&
                       (!mousePressed || const_cast<Game*>(this)->getMouseSwipe() == 0);
    return !still;
}

// One frame: the state's work, then the open menu, then the counters. When runStateFrame returns
// false, the menu step, actualFrameCount and the pointer countdown are all skipped for that frame.
void Game::main() {
    if (!listening) return;
    if (fpsText && fpsText->visible) fpsText->setText("fps:" + std::to_string(FPS::value));
    if (!runStateFrame()) return;
    if (menuCarousel && menuCarousel->currentMenu) menuCarousel->currentMenu->main();
    ++actualFrameCount;
    countDownPointerHide();
}

// The state's work for one frame; false when a world step ended the frame early.
bool Game::runStateFrame() {
    switch (state) {
    case GAME: {
        const bool advance = worldAdvances();
        // A running transition takes the place of the world step, so nothing on the level moves
        // while the screen changes over.
        if (transition->active) {
            transition->main();
        } else if (advance) {
            if (!worldStep()) return false;
        }
        // Outside the advance test, so the confusion effect keeps being drawn while dogmatic mode
        // holds the world or a transition runs.
        if (player && player->playerBrain() && player->brain->confusedCount != 0)
            player->playerBrain()->renderConfusion();
        break;
    }
    case MENU:
        // Behind the menu a transition stands still unless it is marked forceComplete; otherwise
        // it goes on once the state is GAME again.
        if (transition->active && transition->forceComplete) transition->main();
        break;
    case INSTRUCTIONS:
    case TITLE:
        if (transition->active) transition->main();
        break;
    case EPILOGUE:
        if (transition->active) transition->main();
        if (epilogue) epilogue->main();
        break;
    default: // DIALOG, UNFOCUSED
        break;
    }
    return true;
}

// The count stops at HIDE_MOUSE_FRAMES, so hidePointer is called once per quiet spell. mouseMove
// sets it back to 0, which starts the next countdown.
void Game::countDownPointerHide() {
    if (hideMouseFrames < HIDE_MOUSE_FRAMES) {
        ++hideMouseFrames;
        if (hideMouseFrames == HIDE_MOUSE_FRAMES) {
            mouseHidden = true;
            HostServices::hidePointer();
        }
    }
}

// Gives the characters their tile after world->main() has moved the colliders, so that the steps
// that follow in the same frame read current positions. Gates are passed over although they may
// carry the CHARACTER flag.
void Game::refreshCharacterTiles() {
    const auto& grid = world->map;
    for (const auto& c : world->colliders) {
        if (!(c->properties & Collider::CHARACTER) || (c->properties & Collider::GATE)) continue;
        c->pushDamping = 0;
        // The static cast requires that a collider flagged CHARACTER, other than a gate, holds an
        // Entity in userData. If the owner is gone, lock() gives null, the dynamic cast gives null
        // too, and the collider is skipped.
        auto owner = std::static_pointer_cast<Entity>(c->userData.lock());
        auto* character = dynamic_cast<Character*>(owner.get());
        if (!character) continue;
        // The tile is the one under the collider's centre. If INV_SCALE were 1/16, an x of 40 and
        // a width of 10 would give a centre of 45, 45/16 = 2.81, and so column 2.
        character->mapX = static_cast<int>((c->x + c->width * 0.5) * Tile::INV_SCALE);
        character->mapY = static_cast<int>((c->y + c->height * 0.5) * Tile::INV_SCALE);
        const int row = character->mapY, col = character->mapX;
        // A centre outside the grid gets properties 0 instead of a read past the vectors. The
        // column is checked against its own row's length, so rows may differ in size.
        character->mapProperties =
            row >= 0 && row < static_cast<int>(grid.size()) && col >= 0 &&
                    col < static_cast<int>(grid[static_cast<size_t>(row)].size())
                ? grid[static_cast<size_t>(row)][static_cast<size_t>(col)]
                : 0;
    }
}

// The order matters: physics moves the colliders, the tiles are refreshed from them, the rogue
// acts, then the balrog and the other level objects, and the renderer comes after them all. If the
// rogue's step started a transition the rest is dropped, frameCount included.
bool Game::worldStep() {
    if (debug) {
        debug->graphics.clear();
        debug->graphics.lineStyle(1, 0x00FF00);
    }
    if (renderer) renderer->clearLightning();
    if (world) world->main();
    stepLiveList(chaosWalls, [](ChaosWall&) { return true; });
    if (world) refreshCharacterTiles();
    if (!stepRogue()) return false;
    if (balrog && balrog->active) balrog->main();
    stepLevelObjects();
    soundQueue->play();
    if (player && player->active) seams::drawMiniMap(*this);
    if (editor->active) editor->main();
    if (renderer) renderer->main();
    // Let go after the renderer's pass, so what it holds outlives the object steps and the drawing
    // of this frame.
    departedBalrog.reset();
    ++frameCount;
    countDownVoices();
    // Walks through the glow table one entry per step and wraps around: with 20 entries, frame 45
    // gives index 5. An empty table would mean a modulo by zero, hence the test.
    ProgressBar::glowCount = ProgressBar::glowTable.empty()
                                 ? 0
                                 : frameCount % static_cast<int>(ProgressBar::glowTable.size());
    checkCheatCode();
    return true;
}

// The rogue's step, and the sleep scene while she sleeps; false when her step started a
// transition.
bool Game::stepRogue() {
    if (player && player->active) {
        player->main();
        if (player->asleep) {
            sleep->main();
            // Waking comes after the sleep scene's step, so that scene still gets this frame.
            if (player->quickenQueued) player->setAsleep(false);
        }
        // runStateFrame calls worldStep only while no transition is active, so an active one here
        // was started during this step.
        if (transition->active) return false;
    }
    return true;
}

// Items, entities and portals are filtered by their callMain flag; explosions and effects pass
// without a condition.
void Game::stepLevelObjects() {
    stepLiveList(items, [](Entity& m) { return m.callMain; });
    stepLiveList(entities, [](Entity& m) { return m.callMain; });
    stepLiveList(explosions, [](Explosion&) { return true; });
    stepLiveList(effects, [](Effect&) { return true; });
    stepLiveList(portals, [](Portal& m) { return m.callMain; });
}

void Game::countDownVoices() {
    if (Brain::voiceCount != 0) --Brain::voiceCount;
    if (HorrorBrain::horrorVoiceCount != 0) --HorrorBrain::horrorVoiceCount;
}

// The log is emptied after a match; otherwise the same keystrokes would match again on the next
// step and add another life.
void Game::checkCheatCode() {
    if (Key::matchLog(Key::CHEAT_CODE)) {
        addLife();
        Key::keyLogString.clear();
    }
}

// Toggles between GAME and MENU. In the other states it does nothing, which menuToggle relies on
// when it sends DIALOG and UNFOCUSED here.
void Game::pauseGame() {
    if (state == GAME) {
        state = MENU;
        menuCarousel->activate();
    } else if (state == MENU) {
        state = GAME;
        menuCarousel->deactivate();
    }
}

void Game::menuToggle() {
    switch (state) {
    case INSTRUCTIONS:
        clearInstructions();
        break;
    case TITLE:
        // On the title the key opens the menu without changing the state, and it does not close a
        // menu that is already open.
        if (!menuCarousel->active) {
            menuCarousel->activate();
            if (titlePressMenuText) titlePressMenuText->visible = false;
        }
        break;
    case EPILOGUE:
        break;
    default:
        pauseGame();
        break;
    }
}

void Game::keyPressed(int, bool isRepeat) {
    // A key press ends the current swipe's record, even when the lock-out below drops the key
    // itself.
    mouseSwipeSent = 0;
    if (Key::lockOut) return;
    // Whether the menu key is down, not which key came; the system's auto-repeat of a held
    // key does not toggle, or a held key would flicker the menu.
    if (!isRepeat && Key::customDown(MENU_KEY) && !dialog) menuToggle();
    if (Key::isDown(Key::BACKSPACE)) {
        if (gameMenu) gameMenu->addDebugOption();
        if (fpsText) fpsText->visible = true;
    }
}

void Game::onFocusLost() {
    // A second loss in a row would store UNFOCUSED as the state to return to, and the real one
    // would be lost.
    if (state == UNFOCUSED) return;
    focusPreviousState = state;
    state = UNFOCUSED;
    // Keys released while another window has the focus may not be reported here, so held keys are
    // forgotten now.
    Key::clearKeys();
    if (focusPrompt) root->addChild(focusPrompt); // on top of everything
    changeMusic();
}

void Game::onFocus() {
    if (focusPrompt && focusPrompt->parent()) focusPrompt->parent()->removeChild(focusPrompt);
    // The state can have changed while the focus was away, as when initInstructions sets
    // INSTRUCTIONS. Such a state must stand, so the old one comes back only from UNFOCUSED.
    if (state == UNFOCUSED) state = focusPreviousState;
    changeMusic();
}
