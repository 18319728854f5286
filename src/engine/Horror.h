#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Character.h"
#include "geom/Pixel.h"
#include "runtime/ColorTransform.h"
#include "runtime/Rectangle.h"

// The dark double that fear sends after a character: it rises out of the floor a few tiles
// away, walks through walls after its victim, drains it while it overlaps it and melts away
// once its count of frames has run out. It sits in the entity list but in neither side list,
// and is never parked.
class Horror : public Character {
  public:
    static constexpr int SPAWNING = 8;
    static constexpr double SPEED_MULTIPLIER = 0.75;
    static constexpr double DRAIN_RATE = 1.0 / 90;
    static inline const ColorTransform BLACK_TINT{0, 0, 0, 1, 0, 0, 0, 0};
    static inline const ColorTransform RED_TINT{1, 0, 0, 1, 200, 0, 0, 0};
    static constexpr double SPAWN_SPEED = 1;
    static constexpr int MIN_SPAWN_DIST = 5;
    static constexpr int MAX_SPAWN_DIST = 15;
    // Far above what any real level needs; past it the victim is left alone.
    static constexpr int MAX_SPAWN_DRAWS = 1000;
    static constexpr int FRAME_DRIPS = 3;
    static constexpr int DEATH_DRIPS = 40;
    static constexpr int DRAIN_DEBRIS = 2;
    static inline const std::string DRAIN_CAUSE = "horror";
    static inline const std::string VOICE_GROUP = "horror";

    int count = 0;
    // The part of its body out of the floor: the strip that drains and drips.
    std::shared_ptr<Rectangle> spawnRect;
    ColorTransform tint;

    // A horror against the victim for count frames, in the entity list; null (with a trace
    // line) when no tile near the victim will hold it.
    static std::shared_ptr<Horror> raise(Character& victim, int count);
    // The tile a horror of the victim rises on, drawn from the play generator; none when the
    // draws run out. map is the collision world's property map, mapRect the accessible
    // rectangle in pixels.
    static std::optional<Pixel> getSpawnLocation(const Character& target,
                                                 const std::vector<std::vector<int32_t>>& map,
                                                 const Rectangle& mapRect);
    // Sets the count of every live horror haunting the victim to 0.
    static void endHorrorsOf(const Character& victim);

    // Standing on the tile's floor; not yet in the collision world or the entity list.
    Horror(const std::shared_ptr<Character>& victim, int count, Pixel tile,
           std::shared_ptr<DisplayObject> gfx);

    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    void main() override;
    void applyStun(double delay) override;
    void applyWeaponEffects(const Item& item) override;
    void death(const std::string& cause = "", bool decapitation = false,
               Character* aggressor = nullptr) override;
    void render() override;

  private:
    // Whether the victim is the rogue or her minion (black, "he comes...").
    bool hauntsTheRogueSide() const;
    void takeLook();
    void announce();
    void makeBrain();
    void drainVictim();
    void loseGoneVictim();
    void rise();
    void showWhateverTheDark();
    // Facing the victim while there is one.
    void renderRisen(const Character* at);
    void renderRising();
};
