// The full screens of the root object: title picture, focus prompt, instructions, the entry
// into an ending and into the state of a consumed soul.
#include "Game.h"

#include "GameStore.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Epilogue.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "level/Map.h"
#include "runtime/AssetLibrary.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/MiniMap.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MissileButton.h"
#include "ui/menu/PlayerConsumedMenu.h"

namespace {
std::string tapOrClick() {
    return Game::MOBILE ? "tap" : "click";
}
std::string swipeOrPress() {
    return Game::MOBILE ? "swipe" : "press";
}

// A text box with centred text; background and border default to 0.
std::shared_ptr<TextBox> line(int width, int height, const std::string& text,
                              uint32_t background = 0, uint32_t border = 0) {
    auto box = std::make_shared<TextBox>(width, height, background, border);
    box->align = "center";
    box->setText(text);
    return box;
}

// Accepts null, so callers can pass buttons that have not been made.
void setAlpha(const std::shared_ptr<DisplayObject>& o, double a) {
    if (o) o->alpha = a;
}
} // namespace

// Builds a new sprite from the profile as it stands at the call. A consumed player takes
// precedence over an ascended one, and without a library or bitmap the plain black ground is
// returned.
std::shared_ptr<DisplayObject> Game::getTitleGfx() {
    auto gfx = std::make_shared<Sprite>();
    gfx->graphics.beginFill(0x000000);
    gfx->graphics.drawRect(0, 0, WIDTH, HEIGHT);
    gfx->graphics.endFill();
    const char* name = GameStore::profileBool("playerConsumed", false) ? "BannerFailB"
                       : GameStore::profileBool("ascended", false)     ? "BannerCompleteB"
                                                                       : "BannerB";
    std::shared_ptr<Bitmap> banner = library ? library->newBitmap(name) : nullptr;
    if (banner && banner->bitmapData) {
        // At half size its bottom edge lies on the view's middle line.
        banner->scaleX = banner->scaleY = 0.5;
        banner->x = 0;
        // For example, with a HEIGHT of 240 and a bitmap 200 high, y is 120 - 100 = 20. The
        // picture is drawn 100 high, so it ends at 120.
        banner->y = HEIGHT / 2.0 - banner->bitmapData->height() / 2.0;
        gfx->addChild(banner);
    }
    return gfx;
}

// The text and colour are fixed when the prompt is built, so a change of the consumed or ascended
// flag shows after another call. An ascended player who is not consumed gets the uncoloured text;
// the others get it in red.
void Game::createFocusPrompt() {
    auto prompt = std::make_shared<Sprite>();
    prompt->addChild(getTitleGfx());
    const bool consumed = GameStore::profileBool("playerConsumed", false);
    const bool ascended = GameStore::profileBool("ascended", false);
    std::string text = tapOrClick() + (consumed   ? " to not play"
                                       : ascended ? " to play again"
                                                  : " to play");
    auto box = line(WIDTH, 12, text);
    box->y = HEIGHT / 2 + 10;
    if (consumed || !ascended) box->colorTransform = RED_COL();
    prompt->addChild(box);
    // A rebuilt prompt takes the place of the one shown.
    if (focusPrompt && focusPrompt->parent()) {
        DisplayObjectContainer* holder = focusPrompt->parent();
        // The index is read before the old prompt is removed, and the new one goes in at the same
        // depth.
        int index = holder->getChildIndex(focusPrompt);
        holder->removeChild(focusPrompt);
        holder->addChildAt(prompt, index);
    }
    focusPrompt = prompt;
}

void Game::initInstructions() {
    // Remembers where clearInstructions has to return to. An open menu is closed here and opened
    // again there.
    instructionsPreviousState = state;
    if (state == MENU && menuCarousel) menuCarousel->deactivate();
    // If the focus is away, the state beneath the prompt is remembered instead. When it was lost
    // during GAME, clearing the instructions leads back to GAME and not to UNFOCUSED.
    if (state == UNFOCUSED) instructionsPreviousState = focusPreviousState;
    state = INSTRUCTIONS;

    instructions = std::make_shared<Sprite>();
    // Its own black ground: the texts must read over whatever screen lies beneath.
    instructions->graphics.beginFill(0x000000);
    instructions->graphics.drawRect(0, 0, WIDTH, HEIGHT);
    instructions->graphics.endFill();
    std::shared_ptr<MovieClip> clip =
        library && library->assets ? library->assets->newClip("InstructionsMC") : nullptr;
    if (clip) instructions->addChild(clip);
    const std::pair<const char*, std::string> texts[] = {
        {"combat", "walk into monsters to auto-attack"},
        {"collect", swipeOrPress() + " up to collect and to read"},
        {"exit", swipeOrPress() + " down to exit a level"},
    };
    int row = 0;
    for (const auto& [marker, text] : texts) {
        auto box = std::make_shared<TextBox>(215, 62, 0, 0);
        box->alignVert = "center";
        box->setText(text);
        // The clip's named points place the texts. Without the clip or the point the rows fall
        // back to a column at 96, 62 apart: the second text lands at x 99, y 72.
        const Point* at = clip ? clip->namedPoint(marker) : nullptr;
        box->x = (at ? at->x : 96) + 3;
        box->y = at ? at->y : 10 + row * 62;
        instructions->addChild(box);
        row++;
    }
    // Names the key the player has assigned to the menu, or the space key when the custom list is
    // too short to hold that slot.
    const std::string menuName =
        MOBILE ? std::string("button")
               : "key (" +
                     Key::keyString(Key::custom.size() > size_t(MENU_KEY) ? Key::custom[MENU_KEY]
                                                                          : Key::SPACE) +
                     ")";
    auto press = line(2 * Dialog::BUTTON_WIDTH, 12,
                      std::string("press menu ") + (MOBILE ? "button" : "key") +
                          (firstInstructions ? " to play" : " to resume"),
                      Dialog::ROLL_OUT_COL, 0xFF999999);
    // Cast to int so the box starts on a whole pixel.
    press->x = int((WIDTH - press->width) / 2);
    press->y = HEIGHT - 2 - press->height;
    auto use = line(WIDTH, 12, "use the menu " + menuName + " for items and skills");
    // These two lines are laid out from the bottom up, so the height and place of the press line
    // must be known first.
    use->y = press->y - 5 - use->height;
    instructions->addChild(use);
    instructions->addChild(press);
    if (instructionsHolder) instructionsHolder->addChild(instructions);
    // Hides the buttons through alpha and leaves their visible flags untouched; clearInstructions
    // sets alpha back to 1.
    setAlpha(missileButton, 0);
    setAlpha(searchButton, 0);
    setAlpha(disarmButton, 0);
    changeMusic();
}

void Game::clearInstructions() {
    std::string caption;
    // The level's name is the caption of the first change-over alone. The flag falls here, so
    // later instructions say "to resume" and close without a caption.
    if (firstInstructions) {
        caption = map ? Map::getName(map->level, map->type) : "";
        firstInstructions = false;
    }
    // The state stays INSTRUCTIONS until this runs, and runStateFrame steps the transition in that
    // state. It captures this, so the root has to outlive the transition. The state is restored
    // before the menu is reactivated and the music is chosen.
    auto changeOver = [this] {
        if (instructions && instructions->parent())
            instructions->parent()->removeChild(instructions);
        instructions = nullptr;
        state = instructionsPreviousState;
        if (state == MENU && menuCarousel) menuCarousel->activate();
        changeMusic();
        setAlpha(missileButton, 1);
        setAlpha(searchButton, 1);
        setAlpha(disarmButton, 1);
    };
    if (transition)
        transition->init(changeOver, nullptr, caption, false, instructionsPreviousState == MENU);
    else
        changeOver();
}

// Picks the ending by precedence: the run's husband flag is tested before the amulet. With the
// flag set, an active minion gives HUSBAND and a missing or inactive one NO_HUSBAND, even if she
// carries the amulet. With neither flag nor amulet it stays EMPTY_HANDED.
void Game::epilogueInit() {
    state = EPILOGUE;
    int type = Epilogue::EMPTY_HANDED;
    const Amf3Value& run = UserData::gameState;
    if (run.has("husband") && run["husband"].toBool())
        type = minion && minion->active ? Epilogue::HUSBAND : Epilogue::NO_HUSBAND;
    else if (carriesAmulet())
        type = Epilogue::YENDOR;
    // Indexed by the ending type, so the order must match the values of Epilogue's constants.
    static const char* const names[] = {"yendor epilogue", "no husband epilogue",
                                        "husband epilogue", "empty handed epilogue"};
    trackEvent(names[type]);
    epilogue = std::make_shared<Epilogue>(type, this);
    if (instructionsHolder) instructionsHolder->addChild(epilogue);
    changeMusic();
}

// Takes the level's displays off the screen and leaves the consumed player's menu as the current
// one, with its first option selected. The pieces are tested singly, since some may not exist.
void Game::consumedPlayerInit() {
    for (auto bar :
         {playerHealthBar, minionHealthBar, playerXpBar, enemyHealthBar, playerActionBar})
        if (bar) bar->visible = false;
    if (miniMap) miniMap->visible = false;
    if (keyItemStatus) keyItemStatus->visible = false;
    if (searchButton) searchButton->visible = false;
    if (disarmButton) disarmButton->visible = false;
    if (playerConsumedMenu) {
        playerConsumedMenu->select(0);
        if (menuCarousel) menuCarousel->setCurrentMenu(playerConsumedMenu);
    }
}

// Asks the live inventory list and not the stored run, so without a game menu the answer is false.
bool Game::carriesAmulet() const {
    return gameMenu && gameMenu->inventoryList &&
           gameMenu->inventoryList->getItem(Item::YENDOR, Item::ARMOUR);
}
