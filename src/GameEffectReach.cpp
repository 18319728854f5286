// The rune effects' reach into the other parts of the level: portals, fear's horrors,
// the light map, the rogue's camera and item curses. The root sets these hooks once it is built.
#include "Game.h"
#include "GameSeams.h"
#include "engine/Character.h"
#include "engine/EffectReach.h"
#include "engine/Horror.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/LightMap.h"
#include "level/Map.h"

namespace seams {

namespace {

void reachPortals(Game& g) {
    EffectReach::openAreaPortal = [&g](int mapX, int mapY, int area) {
        if (!g.map) return false;
        return Portal::createPortal(Portal::PORTAL, mapX, mapY, area, Map::AREA, g.map->level,
                                    g.map->type) != nullptr;
    };
    EffectReach::openMonsterPortal = [](Character& monster) {
        auto portal = Portal::createPortal(Portal::MONSTER, monster.mapX, monster.mapY);
        if (portal) portal->setCloneTemplate(monster.toXML());
    };
}

void reachLight(Game& g) {
    EffectReach::setLight = [&g](Character& c, int radius, int strength) {
        // A character not kept by the level (a test's stack object) has no light to follow.
        auto kept = c.weak_from_this().lock();
        if (g.lightMap && kept) g.lightMap->setLight(kept, radius, strength);
    };
    EffectReach::blackOut = [&g] {
        if (g.lightMap) g.lightMap->blackOut();
    };
    EffectReach::snapCamera = [&g] {
        if (g.player) g.player->snapCamera();
    };
}

} // namespace

void reachEffects(Game* game) {
    if (!game) {
        EffectReach::openAreaPortal = nullptr;
        EffectReach::openMonsterPortal = nullptr;
        EffectReach::setLight = nullptr;
        EffectReach::blackOut = nullptr;
        EffectReach::snapCamera = nullptr;
        EffectReach::applyCurse = nullptr;
        EffectReach::raiseHorror = nullptr;
        EffectReach::endHorrors = nullptr;
        return;
    }
    reachPortals(*game);
    reachLight(*game);
    EffectReach::applyCurse = [](Item& item) { item.applyCurse(); };
    EffectReach::raiseHorror = [](Character& victim, int frames) { Horror::raise(victim, frames); };
    EffectReach::endHorrors = [](const Character& victim) { Horror::endHorrorsOf(victim); };
}

} // namespace seams
