/*
 * Writes the whole story up front and then plays it back. The constructor fills lines according to
 * the outcome, the settings and the minion, takes the first line into currentStr and builds the
 * screen; from then on main runs one state per call. The menu key leads from idle to fading out,
 * the text is swapped while invisible, and fading in leads back to idle. index points at the line
 * to come, so reaching the end of lines is what turns the next key reading into the closing
 * transition. Building the story also spends random draws and can change a setting.
 */
#include "engine/Epilogue.h"

#include <algorithm>

#include "Game.h"
#include "UserData.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"
#include "ui/menu/GameMenu.h"
#include "util/randomiseArray.h"

const std::array<std::string, 4> Epilogue::DEEDS = {
    "slew a dragon that slept on a king's gold",
    "found a city the sand had swallowed",
    "sailed past the edge of every map",
    "taught a mountain clan to read",
};

const std::array<std::string, 8> Epilogue::CALAMITIES = {
    "the rivers ran uphill and drowned the hills",
    "the sun rose twice and then not at all",
    "every door in the world opened onto the dungeons",
    "the dead forgot they were dead",
    "the moon cracked and rained stones",
    "the seasons came all at once",
    "the stars spelled out numbers nobody could read",
    "the ground forgot which way was down",
};

// The order matters: advance needs the lines, and buildScreen shows the currentStr that advance
// sets. game must not be null, since every ending draws from its generator.
Epilogue::Epilogue(int type, Game* game) : type(type), game(game) {
    buildLines();
    advance();
    buildScreen();
}

// A minion that is no longer active counts as absent, which drops its sentences from the story.
bool Epilogue::minionPresent() const {
    return game && game->minion && game->minion->active;
}

std::string Epilogue::minionName() const {
    return minionPresent() ? game->minion->nameToString() : "";
}

// The draws come from the game's generator in the order of the groups.
void Epilogue::buildLines() {
    addAscension();
    // Only a YENDOR win spends a draw on choosing its ending: 0.3 makes her a ruler, 0.5 a
    // wanderer. Any type not named here gets the empty-handed story.
    if (type == NO_HUSBAND)
        addRuler();
    else if (type == YENDOR && game->random.value() < 0.5)
        addRuler();
    else if (type == YENDOR)
        addWanderer();
    else if (type == HUSBAND)
        addHusband();
    else
        addEmptyHanded();
    addReturn();
    addClosing();
}

// Only the first win of a profile; the focus prompt then reads as for an ascended one.
void Epilogue::addAscension() {
    if (UserData::settings["ascended"].toBool()) return;
    const std::string name = game->player ? game->player->nameToString() : "rogue";
    lines.push_back("vessamine the " + name + " came back into the light under a new name");
    lines.push_back("the rogue had died in the dark too many times to keep her old one");
    lines.push_back(Player::ASCENDED_UNIQUE_NAME_STR);
    // Set before the prompt is created again, so that the prompt sees the new value. It also makes
    // the check at the top skip these lines from now on.
    UserData::settings["ascended"] = true;
    game->createFocusPrompt();
}

void Epilogue::addRuler() {
    lines.push_back("she went home to the kingdom she had walked away from, and took its throne");
    // With both constants at 20, a draw of 7 gives a reign of 27 years.
    const int years = REIGN_MIN + game->random.rangeInt(REIGN_SPREAD);
    lines.push_back("she ruled for " + std::to_string(years) + " years");
    lines.push_back("she ruled alone, and she was lonely");
    if (minionPresent())
        lines.push_back("every suitor who came to court was sent away by " + minionName());
    lines.push_back("when she died the kingdom fell to war over her empty throne");
}

void Epilogue::addWanderer() {
    lines.push_back("she could not stay anywhere, so she wandered the world");
    // Shuffles a copy, as DEEDS is constant; taking the first two cards then guarantees two
    // different deeds.
    std::vector<std::string> deck(DEEDS.begin(), DEEDS.end());
    randomiseArray(deck, game->random);
    lines.push_back("she " + deck[0] + " and " + deck[1]);
    lines.push_back("none of it filled the empty place the dungeons left in her");
    if (minionPresent()) lines.push_back(minionName() + " walked every road beside her");
}

void Epilogue::addHusband() {
    lines.push_back("she and her husband left the dungeons behind and kept a farm");
    const int children = game->random.rangeInt(4);
    // None and one have their own wording, so the counted plural is used only from 2 up.
    switch (children) {
    case 0:
        lines.push_back("they had no children, and did not mind");
        break;
    case 1:
        lines.push_back("they had one child, who was afraid of nothing");
        break;
    default:
        lines.push_back("they had " + std::to_string(children) + " children");
        break;
    }
    lines.push_back("they lived quietly together until the end");
}

void Epilogue::addEmptyHanded() {
    lines.push_back("she came back with nothing, and had only a few days of peace");
    lines.push_back("the god rng, loosed from the dungeons, let chaos into the world");
    std::vector<std::string> deck(CALAMITIES.begin(), CALAMITIES.end());
    randomiseArray(deck, game->random);
    // Reading from the front of a shuffled deck keeps the three calamities distinct; CALAMITIES
    // must hold at least three.
    for (size_t i = 0; i < 3; ++i)
        lines.push_back(deck[i]);
    lines.push_back("her life after was short and unhappy");
}

void Epilogue::addReturn() {
    if (UserData::settings["minionConsumed"].toBool()) return;
    // The husband comes first: in that ending the minion's return is not told, even when one is
    // present.
    if (type == HUSBAND)
        lines.push_back("when her husband died he went back down to the underworld");
    else if (minionPresent())
        lines.push_back("eventually " + minionName() + " went back down to the underworld");
}

void Epilogue::addClosing() {
    std::string time = "when she died the rune of time took hold of her";
    if (UserData::settings["hasDied"].toBool())
        time += ", as it had each time she died in the dungeons";
    // The blank line inside the string keeps both sentences on one page, because each entry of
    // lines is shown as a whole.
    lines.push_back(time + "\n\nthe world went on without her, or it did not");
    lines.push_back("she looked into eternity, and went down");
}

// Changes currentStr but not the text box, which keeps the old line until fadeOut has hidden it.
// After the constructor index is already 1, one past the line on show.
void Epilogue::advance() {
    if (index >= lines.size()) return;
    currentStr = lines[index];
    ++index;
}

void Epilogue::buildScreen() {
    graphics.beginFill(0x000000);
    graphics.drawRect(0, 0, Game::WIDTH, Game::HEIGHT);
    graphics.endFill();
    textBox = std::make_shared<TextBox>(Game::WIDTH, Game::HEIGHT, 0x00000000, 0x00000000);
    textBox->align = "center";
    textBox->alignVert = "center";
    textBox->wordWrap = true;
    textBox->setText(currentStr);
    addChild(textBox);
    prompt = std::make_shared<TextBox>(310, 11, 0x00000000);
    prompt->x = 5;
    prompt->y = 224;
    prompt->align = "center";
    prompt->alpha = PROMPT_ALPHA;
    // A key table too short to hold the menu key falls back to code 0 instead of being read past
    // its end.
    const int menuKey =
        Key::custom.size() > size_t(Game::MENU_KEY) ? Key::custom[Game::MENU_KEY] : 0;
    prompt->setText("press menu key (" + Key::keyString(menuKey) + ") to advance");
    addChild(prompt);
}

void Epilogue::main() {
    switch (state) {
    case IDLE:
        waitForKey();
        break;
    case FADE_OUT:
        fadeOut();
        break;
    case FADE_IN:
        fadeIn();
        break;
    default:
        break;
    }
}

// The key is read as held: holding it walks through the lines, and on the last one keeps
// restarting the closing fade until it is let go.
void Epilogue::waitForKey() {
    if (!Key::customDown(Game::MENU_KEY)) return;
    if (index < lines.size()) {
        advance();
        state = FADE_OUT;
    } else {
        startClosing();
    }
}

// Takes one step per call. The clamp stops rounding from carrying alpha below 0, and the swap
// waits for the call after alpha reached 0, so the change of text is never seen.
void Epilogue::fadeOut() {
    if (textBox->alpha > 0) {
        textBox->alpha = std::max(0.0, textBox->alpha - FADE_STEP);
        return;
    }
    textBox->alpha = 0;
    textBox->setText(currentStr);
    state = FADE_IN;
}

// The mirror of fadeOut. The key is not read again until the state is back to IDLE, so a line is
// fully visible before it can be left.
void Epilogue::fadeIn() {
    if (textBox->alpha < 1) {
        textBox->alpha = std::min(1.0, textBox->alpha + FADE_STEP);
        return;
    }
    textBox->alpha = 1;
    textBox->setText(currentStr);
    state = IDLE;
}

// At full black a new game begins and the epilogue leaves the screen.
void Epilogue::startClosing() {
    // The callback captures the game pointer and not this, because it drops the game's hold on the
    // epilogue and so may destroy it while running.
    Game* g = game;
    g->transition->init(
        [g] {
            g->state = Game::GAME;
            if (g->gameMenu) g->gameMenu->reset();
            // The child must leave its parent before the reset below, which clears the pointer
            // used to find both.
            if (g->epilogue && g->epilogue->parent())
                g->epilogue->parent()->removeChild(g->epilogue.get());
            g->epilogue.reset();
        },
        nullptr, "dungeons");
}
