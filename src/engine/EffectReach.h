#pragma once
#include <functional>
#include <memory>
#include <string>

class Character;
class Item;

// Where rune effects and racial attacks reach other parts of the game: fear apparitions,
// portals, explosions, the inventory, lore and quests, the light map, the rogue's camera, and
// item pick-up and curses. The root and the parts it makes set the hooks; a test that builds
// no root leaves them unset, and an unset hook leaves that reach undone.
class EffectReach {
  public:
    // A fear apparition rising against the victim for that many frames.
    static inline std::function<void(Character& victim, int frames)> raiseHorror;
    // Every apparition haunting the victim ends (its count set to 0).
    static inline std::function<void(Character& victim)> endHorrors;
    // A portal of Portal.PORTAL at a tile to the area (Map.OVERWORLD or Map.UNDERWORLD),
    // standing in the current level; true when it opened.
    static inline std::function<bool(int mapX, int mapY, int area)> openAreaPortal;
    // A monster portal at the monster's tile that clones it.
    static inline std::function<void(Character& monster)> openMonsterPortal;
    // A blast at a tile, spreading after delay, credited to sender, sparing the ignored bits.
    static inline std::function<void(int mapX, int mapY, int delay, double damage,
                                     Character* sender, int ignore)>
        explode;
    // The rogue's carried runes identified, hidden curses of carried items revealed.
    static inline std::function<void()> identifyRunes;
    static inline std::function<void()> revealCurses;
    static inline std::function<void(int race)> unlockLore;
    // The lore page of an identified weapon or armour opens.
    static inline std::function<void(const Item& item)> unlockItemLore;
    // A new quest for the minion from a commissioner ("@" the rogue herself), and a kill quest's
    // label following its victim's name.
    static inline std::function<void(const std::string& commissioner)> createQuest;
    static inline std::function<void(Character& victim)> updateQuestName;
    // The light map follows a character's light radius (Entity.light) at a strength.
    static inline std::function<void(Character& c, int radius, int strength)> setLight;
    // A teleported rogue: the light map blacked out, then her camera snapped to her.
    static inline std::function<void()> blackOut;
    static inline std::function<void()> snapCamera;
    // The character takes the item into its keeping; print: the pick-up line.
    static inline std::function<void(const std::shared_ptr<Item>& item, Character& taker,
                                     bool print)>
        collect;
    // A carried item leaves the shared inventory of the rogue and her minion.
    static inline std::function<void(const std::shared_ptr<Item>& item)> leaveInventory;
    // The item gets its curse (Item.applyCurse).
    static inline std::function<void(Item& item)> applyCurse;

    // Every hook unset again (tests).
    static void clear();
};
