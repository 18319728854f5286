#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "runtime/Amf3Value.h"
#include "runtime/Rectangle.h"

class Character;
class FX;
class Item;

// A chest standing on the floor of its tile, holding items until the rogue holds up over it
// and opens it; an opened chest holds nothing and is scenery. Deeper down a chest may be a
// mimic that rises as a monster with the loot when she comes near a seen one. Stored between
// visits as its record; the mimic roll is made again on every visit.
class Chest : public Entity {
  public:
    static constexpr int NONE = 0;
    static constexpr int WAITING = 1;
    static constexpr int TRANSFORM = 2;
    static constexpr int TWINKLE_DELAY = 20;
    static constexpr double GNOLL_SCAVENGER_RATE = 1.0 / 20;
    static constexpr double MIMIC_RATE = 1.0 / 5;
    static constexpr int MIMIC_LEVEL = 6;
    static constexpr int TRANSFORM_DELAY = 9;
    static constexpr double MIMIC_XP_REWARD = 1.0 / 30;

    std::vector<std::shared_ptr<Item>> contents;
    bool opened = false;
    int mimicState = NONE;
    // The trigger area, and where twinkles appear.
    Rectangle rect;
    Rectangle twinkleRect;
    int twinkleCount = 0;
    int count = 0;

    // Bodyless, for the tile manager's tests.
    Chest(std::shared_ptr<DisplayObject> gfx, std::vector<std::shared_ptr<Item>> items,
          bool opened = false)
        : Entity(std::move(gfx), false, false), contents(std::move(items)), opened(opened) {}
    // Standing at pixel (x, y), the middle of its tile's bottom edge; opened holds nothing.
    Chest(std::shared_ptr<DisplayObject> gfx, double x, double y,
          std::vector<std::shared_ptr<Item>> items, bool opened);

    // The character record a mimic rises from, before its level and loot are added.
    static Amf3Value mimicTemplateXML();

    // An item as an altar gives and a gnoll scavenges: a type of the four drawn evenly, made
    // for the current level at the tile.
    static std::shared_ptr<Item> randomItem(int mapX, int mapY);

    // The mimic roll of the main and the pocket dungeon from the sixth level on.
    void mimicInit(int mapType, int mapLevel);
    void main() override;
    // Opens the chest: every content to the character in order, a gnoll's scavenging, the
    // level's count.
    void collect(Character& character);
    // The monster that takes the chest's place, carrying its contents.
    void createMimic();
    std::string nameToString() const override;
    // The chest record with each content's record in order; none for an opened chest.
    Amf3Value toXML() const;

  private:
    // The one twinkle, played again each time, so the frames allocate nothing.
    std::shared_ptr<FX> twinkleFx;
    bool rogueOverlaps() const;
    void twinkle();
    void startTransform();
    void scavenge(Character& character);
};
