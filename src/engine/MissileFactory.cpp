/*
 * Joins code that knows just launch data or function hooks to the missiles, blasts and chaos walls
 * behind them. Installing with a game sets the creator and both hooks together; installing with
 * null clears all three.
 */
#include "engine/MissileFactory.h"

#include "engine/ChaosWall.h"
#include "engine/Character.h"
#include "engine/EffectReach.h"
#include "engine/Explosion.h"
#include "engine/Missile.h"

void MissileFactory::create(const MissileLaunch& launch) {
    Missile::launch(launch);
}

void MissileFactory::install(Game* game) {
    if (!game) {
        installed = nullptr;
        EffectReach::explode = nullptr;
        Missile::initInvasionSite = nullptr;
        return;
    }
    installed = std::make_shared<MissileFactory>();
    EffectReach::explode = [](int mapX, int mapY, int delay, double damage, Character* sender,
                              int ignore) {
        std::shared_ptr<Character> credited;
        // The hook gets a raw pointer, so ownership is recovered here; a sender no shared_ptr
        // holds gives null credit instead of an exception.
        if (sender) credited = std::static_pointer_cast<Character>(sender->weak_from_this().lock());
        Explosion::create(0, mapX, mapY, delay, damage, credited, nullptr, ignore);
    };
    Missile::initInvasionSite = [](int mapX, int mapY,
                                   Collider* ignore) -> std::shared_ptr<Entity> {
        return ChaosWall::initInvasionSite(mapX, mapY, ignore);
    };
}
