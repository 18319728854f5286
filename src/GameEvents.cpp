// Run events of the root object: positional sound, music choice, lives, level completion.
#include "Game.h"

#include "Library.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/AssetLibrary.h"
#include "runtime/MovieClip.h"
#include "runtime/Sound.h"
#include "sound/SoundLoop.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include <cmath>

namespace {
// Reacts to events of a run by choosing and fading music, queueing sound effects and keeping the
// lives and the cleared level up to date. Music goes through one decision: musicRule picks a rule
// from the game's state and changeMusic turns it into fades, so changeMusic has to be called again
// after that state changes. Lives move from livesAvailable to lives, and the panel's marks are
// found by names numbered from 1, which createLivesPanel gives them. Most collaborators are tested
// for null before use, so an event still does its remaining work when one is absent.
const std::string UNDERWORLD_LAYER = "underworldMusic2";

// Fades a track in unless it is already the current music. A current track that is fading
// out (focus lost and regained within the fade) fades back in instead of falling silent: the
// sound manager refuses that itself, so its record is turned round here, up to its base
// volume (a target left at 0 would end the fade at once, in silence).
void fadeIn(const std::string& name, double step, double start = 0, bool playOnce = false) {
    if (SoundManager::currentMusic != name) {
        SoundManager::fadeMusic(name, step, start, playOnce);
        return;
    }
    auto it = SoundManager::soundLoops.find(name);
    // A step of 0 or more means the loop is steady or already rising, so it is left alone. Only a
    // falling loop is turned round, and it keeps its position because start is not used here.
    if (it == SoundManager::soundLoops.end() || !it->second || it->second->fadeStep >= 0) return;
    auto base = SoundManager::volumes.find(name);
    it->second->fadeStep = step;
    it->second->fadeTarget = base == SoundManager::volumes.end() ? 1 : base->second;
}

// Where to resume a track; one with no stored time starts from 0.
double remembered(const std::string& name) {
    auto it = SoundManager::musicTimes.find(name);
    return it == SoundManager::musicTimes.end() ? 0 : it->second;
}

// A null panel or a missing number gives null, so callers need only test the result.
std::shared_ptr<MovieClip> mark(const std::shared_ptr<DisplayObject>& panel, int n) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(panel);
    if (!holder) return nullptr;
    return std::dynamic_pointer_cast<MovieClip>(holder->getChildByName("_" + std::to_string(n)));
}
} // namespace

void Game::createDistSound(int mx, int my, const std::string& name,
                           const std::vector<std::string>& names, double volume) {
    if (!player || !soundQueue) return;
    // Horizontal and vertical tile distances are weighted separately and added, not measured as a
    // straight line.
    double d =
        std::abs(player->mapX - mx) * SOUND_HORIZ_DIST_MULTIPLIER + std::abs(player->mapY - my);
    if (d >= SOUND_DIST_MAX) return;
    // Volume falls linearly as the distance grows. Sounds at or past the limit have already
    // returned, so it cannot reach zero or go negative through distance.
    double v = (SOUND_DIST_MAX - d) * INV_SOUND_DIST_MAX * volume;
    if (!names.empty())
        soundQueue->addRandom(name, names, v);
    else if (!name.empty())
        soundQueue->add(name, v);
}

// The first rule that applies decides.
Game::MusicRule Game::musicRule() const {
    const bool area = map && map->type == Map::AREA;
    if (!playerSelectedMusic.empty()) return MusicRule::CHOSEN_TRACK;
    if (state == UNFOCUSED || state == INSTRUCTIONS || state == EPILOGUE) return MusicRule::SILENCE;
    if (state == TITLE) return MusicRule::TITLE_THEME;
    if (player && player->asleep) return MusicRule::SLEEP;
    // The level number counts only together with the area type; a dungeon level with an equal
    // number falls through to the zone's music.
    if (area && map->level == Map::OVERWORLD) return MusicRule::OVERWORLD;
    if (area && map->level == Map::UNDERWORLD) return MusicRule::UNDERWORLD;
    return MusicRule::ZONE;
}

void Game::changeMusic() {
    const MusicRule rule = musicRule();
    // The second underworld layer plays beside the current music, so fading in another track would
    // not end it. Each other rule has to fade it out here.
    if (rule != MusicRule::UNDERWORLD && SoundManager::soundLoops.count(UNDERWORLD_LAYER))
        SoundManager::fadeLoopSound(UNDERWORLD_LAYER, -SoundManager::DEFAULT_FADE_STEP);

    const double step = SoundManager::DEFAULT_FADE_STEP;
    switch (rule) {
    case MusicRule::CHOSEN_TRACK:
        if (SoundManager::music) fadeIn(playerSelectedMusic, step);
        break;
    case MusicRule::SILENCE:
        if (!SoundManager::currentMusic.empty())
            SoundManager::fadeMusic(SoundManager::currentMusic, -step);
        break;
    case MusicRule::TITLE_THEME:
        if (SoundManager::music) fadeIn("introMusic", step, 0, true);
        break;
    case MusicRule::SLEEP:
        fadeIn("sleepMusic", 1.0 / 60, remembered("sleepMusic"));
        break;
    case MusicRule::OVERWORLD:
        fadeIn("overworldMusic", step, remembered("overworldMusic"));
        break;
    case MusicRule::UNDERWORLD: {
        // The first layer always starts from the middle; the second joins it.
        fadeIn("underworldMusic1", step, SoundManager::length("underworldMusic1") / 2);
        if (SoundManager::music) SoundManager::fadeLoopSound(UNDERWORLD_LAYER, step);
        break;
    }
    case MusicRule::ZONE:
        // Without a map the current music simply carries on.
        if (map) {
            const std::string name = Map::ZONE_NAMES[size_t(map->zone)] + "Music";
            fadeIn(name, step, remembered(name));
        }
        break;
    }
}

void Game::addLife() {
    if (livesAvailable <= 0) {
        if (console) console->print("3 is your limit cheater");
        return;
    }
    // Raised before the mark is looked up, so going from 1 life to 2 plays mark _2.
    lives++;
    livesAvailable--;
    if (console) console->print("1up");
    if (soundQueue) soundQueue->add("jump", 1);
    if (livesPanel) {
        livesPanel->visible = true;
        if (auto m = mark(livesPanel, lives)) m->gotoAndPlay("fadeIn");
    }
}

void Game::loseLife() {
    // Marked before the count drops: with 2 lives, _2 goes dead and 1 life is left.
    if (auto m = mark(livesPanel, lives)) m->gotoAndStop("dead");
    lives--;
    if (lives == 0 && livesPanel) livesPanel->visible = false;
    if (console) console->print("this is not how the game is meant to be played");
}

void Game::levelComplete() {
    if (!map) return;
    std::string name = map->type == Map::MAIN_DUNGEON ? "level " + std::to_string(map->level)
                                                      : Map::getName(map->level, map->type);
    if (console) console->print(name + " cleared");
    map->cleared = true;
    if (content) content->clearLevel(map->level, map->type);
    if (soundQueue) soundQueue->add("ping");
    if (miniMap) miniMap->reveal();
}

std::shared_ptr<Item> Game::getFloorItem(int name, int type) {
    for (auto& member : items) {
        auto item = std::dynamic_pointer_cast<Item>(member);
        if (item && item->name == name && item->type == type) return item;
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> Game::createLivesPanel() {
    auto panel = std::make_shared<Sprite>();
    // Used only for its named points; it is never added to the panel.
    std::shared_ptr<MovieClip> slots =
        library && library->assets ? library->assets->newClip("LivesPanel") : nullptr;
    for (int n = 1; n <= 3; n++) {
        std::shared_ptr<MovieClip> m =
            library && library->assets ? library->assets->newClip("LivesMark") : nullptr;
        // An empty clip still takes the name and place, so lookups by number keep working without
        // the artwork.
        if (!m) m = std::make_shared<MovieClip>();
        m->name = "_" + std::to_string(n);
        const Point* at = slots ? slots->namedPoint(m->name) : nullptr;
        // Without a named point the marks stand 7 apart, at 0, 7 and 14.
        m->x = at ? at->x : (n - 1) * 7;
        m->y = at ? at->y : 0;
        // A mark swells in and then rests on its full picture.
        if (int alive = m->frameOfLabel("alive"))
            m->addFrameScript(alive, [](MovieClip& c) { c.stop(); });
        m->gotoAndStop(1);
        panel->addChild(m);
    }
    panel->visible = false;
    return panel;
}
