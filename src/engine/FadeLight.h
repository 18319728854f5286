#pragma once
#include <climits>
#include <memory>

#include "engine/Entity.h"

class Character;

// A light that shrinks a tile at a time and goes out: the light left where the rogue died for
// good (with a dimmer, wider second light), the campfire of a sleep, and the editor's light
// that never fades. It draws nothing; it only holds its place in the light map.
class FadeLight : public Entity {
  public:
    static constexpr int DEATH = 0;
    static constexpr int SLEEP = 1;
    static constexpr int DEBUG = 2;
    static constexpr int DEATH_LIGHT_DELAY = 6;
    static constexpr int DEATH_FADE_DELAY = 60;
    static constexpr int SLEEP_LIGHT_DELAY = 3;
    static constexpr int SLEEP_FADE_DELAY = 60;
    static constexpr int DEBUG_LIGHT_DELAY = 6;
    static constexpr int DEBUG_FADE_DELAY = INT_MAX;
    static constexpr int BRIGHTNESS = 255;
    static constexpr int SECOND_LIGHT_RADIUS = 9;
    static constexpr int SECOND_LIGHT_BRIGHTNESS = 117;

    int type = DEATH;
    // The sleeper a campfire burns for.
    std::weak_ptr<Character> character;
    int lightCount = 0;
    int brightness = BRIGHTNESS;
    int fadeCount = 0;
    int fadeDelay = 0;
    // The death light's dim, wide companion; not in the entity list.
    std::shared_ptr<Entity> secondLight;
    int secondLightCount = 0;

    FadeLight(int type, int mapX, int mapY, std::shared_ptr<Character> character = nullptr);
    // Made, lit and added to the game's entities.
    static std::shared_ptr<FadeLight> create(int type, int mapX, int mapY,
                                             std::shared_ptr<Character> character = nullptr);

    void main() override;
    void render() override {}

  private:
    void shine();
    void shrink();
    bool spent() const;
    void goOut();
};
