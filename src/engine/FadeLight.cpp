/*
 * Lights that lose one tile of radius per step until they are out. Creation builds the object,
 * lights it and lists it, in that order; after that each frame counts fadeCount down, and once it
 * is spent the light shrinks and either ends or starts the next count. Each new radius goes to the
 * light map, or straight onto the owner when there is no map.
 */
#include "engine/FadeLight.h"

#include "Game.h"
#include "engine/Character.h"
#include "gfx/LightMap.h"
#include "runtime/Sprite.h"

namespace {

void setLight(const std::shared_ptr<Entity>& owner, int radius, int strength) {
    if (Entity::game && Entity::game->lightMap)
        Entity::game->lightMap->setLight(owner, radius, strength);
    else if (owner)
        owner->light = radius;
}

} // namespace

FadeLight::FadeLight(int type, int mapX, int mapY, std::shared_ptr<Character> character)
    : Entity(std::make_shared<Sprite>(), true), type(type), character(character) {
    this->mapX = mapX;
    this->mapY = mapY;
    callMain = true;
    if (type == SLEEP) {
        lightCount = SLEEP_LIGHT_DELAY;
        fadeDelay = SLEEP_FADE_DELAY;
    } else if (type == DEBUG) {
        lightCount = DEBUG_LIGHT_DELAY;
        fadeDelay = DEBUG_FADE_DELAY;
    } else {
        lightCount = DEATH_LIGHT_DELAY;
        fadeDelay = DEATH_FADE_DELAY;
    }
    fadeCount = fadeDelay;
}

// shine calls shared_from_this, which works only once a shared_ptr owns the object, so it cannot
// run in the constructor.
std::shared_ptr<FadeLight> FadeLight::create(int type, int mapX, int mapY,
                                             std::shared_ptr<Character> character) {
    auto light = std::make_shared<FadeLight>(type, mapX, mapY, std::move(character));
    light->shine();
    light->addToGame();
    return light;
}

void FadeLight::shine() {
    if (type == DEATH) {
        secondLight = std::make_shared<Entity>(nullptr, true, false);
        secondLight->mapX = mapX;
        secondLight->mapY = mapY;
        secondLightCount = SECOND_LIGHT_RADIUS;
        setLight(secondLight, secondLightCount, SECOND_LIGHT_BRIGHTNESS);
    }
    setLight(shared_from_this(), lightCount, brightness);
}

// A delay of 60 takes 60 calls to count down and the shrink falls on the 61st, so the death
// light's second circle of 9 is gone after 549 calls.
void FadeLight::main() {
    if (fadeCount > 0) {
        --fadeCount;
        return;
    }
    shrink();
    if (spent())
        goOut();
    else
        fadeCount = fadeDelay;
}

void FadeLight::shrink() {
    if (lightCount > 0) setLight(shared_from_this(), --lightCount, brightness);
    if (secondLight && secondLightCount > 0)
        setLight(secondLight, --secondLightCount, SECOND_LIGHT_BRIGHTNESS);
}

// Asked only after a shrink, so a campfire can outlast its sleeper's waking by up to one full
// delay. Without a second light secondLightCount stays 0 and lightCount alone decides.
bool FadeLight::spent() const {
    if (lightCount == 0 && secondLightCount == 0) return true;
    if (type != SLEEP) return false;
    const auto sleeper = character.lock();
    return !sleeper || !sleeper->asleep;
}

void FadeLight::goOut() {
    active = false;
    if (!secondLight) return;
    secondLight->active = false;
}
