/*
 * Plays a sleep in two phases, stepped by main. While the campfire light is active, main only
 * counts down to the next monster sent at the sleeper; once it is out, the first step picks a
 * dream and shows the black view, and from then on main heals the sleepers and moves the text.
 * activate begins a sleep and deactivate ends it, leaving fear behind after a nightmare. The dream
 * lists are static and need initDreams first; without them the text is just zzz.
 */
#include "engine/Sleep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "Game.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/FadeLight.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/TextBox.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/ToggleMenuOption.h"
#include "util/Split.h"

const ColorTransform Sleep::NIGHTMARE_COL(1, 0, 0);
std::vector<std::vector<std::string>> Sleep::dreams;
std::vector<std::string> Sleep::nightmares;

namespace {

// Long enough for the slowest glyph: a delay of at most 29 steps plus 30 of movement ends at step
// 59.
constexpr int ANIM_FRAMES = 60;
const std::string ZZZ = "zzz";

std::vector<std::string> strings(const nlohmann::json& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const nlohmann::json& s : list)
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

} // namespace

Sleep::Sleep(Game* game, Renderer* renderer) : game(game), renderer(renderer) {
    addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(320, 240, false, 0xFF000000)));
    textBox = std::make_shared<TextBox>(320, 55, 0, 0);
    textBox->align = "center";
    textBox->alignVert = "center";
    textBox->y = 75;
    addChild(textBox);
    visible = false;
}

bool Sleep::initDreams() {
    dreams.clear();
    nightmares.clear();
    // With exceptions off, broken text parses to a discarded value, which is no array and so leads
    // to an empty list and a false result.
    const nlohmann::json d = nlohmann::json::parse(dreamsData, nullptr, false);
    const nlohmann::json n = nlohmann::json::parse(nightmaresData, nullptr, false);
    // A malformed zone still adds an empty list, so the later zones keep their index.
    if (d.is_array())
        for (const nlohmann::json& zone : d)
            dreams.push_back(strings(zone));
    nightmares = strings(n);
    return d.is_array() && n.is_array();
}

void Sleep::activate() {
    active = true;
    nightmare = false;
    aggroBegins = false;
    // Zero makes the first step beside a burning fire send a monster at once; sendMonster then
    // sets the wait to 60 steps.
    aggroCount = 0;
    if (game && game->player)
        fadeLight = FadeLight::create(FadeLight::SLEEP, game->player->mapX, game->player->mapY,
                                      game->player);
    setMenuOption(MENU_WAKE_UP);
}

void Sleep::main() {
    if (!active || !game || !game->player) return;
    auto& minion = game->minion;
    if (minion && minion->active && !minion->asleep) {
        minion->teleportToPlayer();
        minion->setAsleep(true);
    }
    if (const auto fire = fadeLight.lock(); fire && fire->active) {
        if (--aggroCount <= 0) sendMonster();
        return;
    }
    fadeLight.reset();
    // visible doubles as the mark that this sleep's dream is already chosen; deactivate clears it
    // for the next one.
    if (!visible) chooseDream();
    heal();
    animate();
}

void Sleep::deactivate() {
    visible = false;
    active = false;
    if (const auto fire = fadeLight.lock()) fire->active = false;
    fadeLight.reset();
    setMenuOption(MENU_SLEEP);
    // nightmare is set only by chooseDream, so waking while the fire still burns brings no fear.
    if (nightmare && game && game->player)
        std::make_shared<Effect>(Effect::FEAR, game->player->level, Effect::EATEN)
            ->apply(game->player);
}

void Sleep::setMenuOption(int state) {
    GameMenu* menu = game ? game->gameMenu.get() : nullptr;
    if (!menu) return;
    if (auto option = std::dynamic_pointer_cast<ToggleMenuOption>(menu->sleepOption))
        option->setState(state);
    menu->update();
}

// Only plain monsters answer the camp's noise; the boss and the rest keep to themselves.
void Sleep::sendMonster() {
    // Set before the early returns, so a turn with no monsters or an unsuitable pick still waits
    // the full delay.
    aggroCount = AGGRO_DELAY;
    const auto& monsters = Brain::monsterCharacters;
    if (monsters.empty()) return;
    const auto pick = monsters[size_t(game->random.rangeInt(double(monsters.size())))];
    if (!std::dynamic_pointer_cast<Monster>(pick) || !pick->brain) return;
    pick->brain->attack(game->player);
    if (aggroBegins) return;
    aggroBegins = true;
    if (game->console) game->console->print("monsters have heard you make camp");
}

int Sleep::bossDistance() const {
    const Amf3Value balrog = UserData::gameState["balrog"];
    if (!balrog.isObject()) return std::numeric_limits<int>::max();
    const Amf3Value level = balrog["mapLevel"];
    if (!level.isNumber() || !game || !game->map) {
        if (Game::trace) Game::trace("stored boss record without a readable level; no nightmare");
        return std::numeric_limits<int>::max();
    }
    // Widened to long long so that the subtraction cannot overflow, then capped to int. A boss on
    // level 7 seen from level 5 gives 2.
    const long long d = std::llabs(static_cast<long long>(level.toInt()) - game->map->level);
    return int(std::min<long long>(d, std::numeric_limits<int>::max()));
}

void Sleep::chooseDream() {
    const int zone = game->map ? game->map->zone : 0;
    std::vector<std::string> candidates;
    if (zone >= 0 && zone < int(dreams.size())) candidates = dreams[size_t(zone)];
    const int distance = bossDistance();
    // Distance 0 or 1 always brings a nightmare, 2 or 3 on a coin flip, 4 or more never, which
    // covers the maximum returned without a boss record.
    if (distance <= 1 || (distance <= NIGHTMARE_RANGE && game->random.coinFlip())) {
        nightmare = true;
        candidates = nightmares;
        if (game->soundQueue) game->soundQueue->addRandom("laughter", SoundGroups::LAUGHTER);
    }
    dreamList.clear();
    if (!candidates.empty()) {
        const size_t pick = size_t(game->random.rangeInt(double(candidates.size())));
        dreamList = splitAt(candidates[pick], '\n');
    }
    showText(ZZZ);
    if (game->console) game->console->print(ZZZ);
    visible = true;
}

void Sleep::heal() {
    Player& rogue = *game->player;
    // One step restores 1/240 of the total, so an empty bar takes about 240 steps to fill.
    if (rogue.health < rogue.totalHealth) rogue.applyHealth(rogue.totalHealth * HEAL_RATE);
    auto& minion = game->minion;
    if (minion && minion->asleep && minion->health < minion->totalHealth)
        minion->applyHealth(minion->totalHealth * HEAL_RATE);
}

void Sleep::showText(const std::string& text) {
    textBox->setText(text);
    prepareRollIn();
}

void Sleep::prepareRollIn() {
    textBox->draw();
    charRects = textBox->getCharRects();
    const size_t n = charRects.size();
    charOffsets.resize(n);
    charCols.assign(n, ColorTransform(0, 0, 0));
    charSpeeds.resize(n);
    charDelays.resize(n);
    for (size_t i = 0; i < n; ++i) {
        charSpeeds[i] = -1 + game->random.value() * 2;
        charDelays[i] = int(game->random.value() * ANIM_DELAY);
        // The glyph starts 30 steps of its own speed away from home: at speed 0.5 it begins 15
        // pixels above and drifts down.
        charOffsets[i] = Point(charRects[i].x, charRects[i].y - charSpeeds[i] * ANIM_DELAY);
    }
    animState = ROLL_IN_TEXT;
    textBox->applyTranformRects(charRects, charOffsets, &charCols);
    animCount = ANIM_FRAMES;
}

void Sleep::animate() {
    if (animState == HOLD_TEXT) {
        if (--dreamCount <= 0) {
            animState = ROLL_OUT_TEXT;
            animCount = ANIM_FRAMES;
        }
        return;
    }
    const bool rollingIn = animState == ROLL_IN_TEXT;
    --animCount;
    // Drawn afresh before the glyphs are moved; the last roll-in step skips the move and so leaves
    // the plain text for the hold.
    textBox->draw();
    textBox->colorTransform = nightmare ? NIGHTMARE_COL : ColorTransform();
    if (animCount <= 0) {
        if (rollingIn) {
            animState = HOLD_TEXT;
            dreamCount = textBox->text() == ZZZ ? 10 : DREAM_DELAY;
            return;
        }
        // The dream's lines come out in order; when none are left, zzz repeats until she wakes.
        std::string next = ZZZ;
        if (!dreamList.empty()) {
            next = dreamList.front();
            dreamList.erase(dreamList.begin());
        }
        showText(next);
        return;
    }
    moveChars(rollingIn);
    textBox->applyTranformRects(charRects, charOffsets, &charCols);
}

// Rolling in, a glyph settles at home and brightens; rolling out, it drifts on and fades.
void Sleep::moveChars(bool rollingIn) {
    const int elapsed = ANIM_FRAMES - animCount;
    for (size_t i = 0; i < charRects.size(); ++i) {
        const int t = elapsed - charDelays[i];
        if (t < 0 || t > ANIM_DELAY) continue;
        Point& at = charOffsets[i];
        const double home = charRects[i].y;
        at.y += charSpeeds[i];
        // A delayed glyph moves 31 times, for t from 0 to 30, one step more than its starting
        // distance, so it is stopped at home.
        if (rollingIn && ((charSpeeds[i] > 0 && at.y > home) || (charSpeeds[i] < 0 && at.y < home)))
            at.y = home;
        const double b = (rollingIn ? t : ANIM_DELAY - t) * CHAR_COL_STEP;
        charCols[i] = ColorTransform(b, b, b);
    }
}
