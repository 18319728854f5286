// The lore pages drawn into the menu's information box: the map over the minimap, the log,
// and the race, weapon and armour pages read line by line from the tables.
#include <charconv>
#include <cmath>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "level/Map.h"
#include "runtime/BitmapData.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include "ui/TextBox.h"
#include "ui/menu/LoreMenuList.h"

namespace {

// A table value as the page shows it: text as it stands, a number in its shortest decimal.
std::string value(const nlohmann::json& table, const char* column, int id) {
    // A missing column, a column that is not an array and an id outside it all give an empty text,
    // so a page still builds with that value blank.
    const auto found = table.find(column);
    if (found == table.end() || !found->is_array() || id < 0 || size_t(id) >= found->size())
        return "";
    const auto& v = (*found)[size_t(id)];
    if (v.is_string()) return v.get<std::string>();
    if (!v.is_number()) return "";
    char buf[64];
    // Fixed format without a precision gives the fewest digits that read back exactly, and no
    // exponent: 0.5 shows as "0.5" and 3.0 as "3".
    const auto end =
        std::to_chars(buf, buf + sizeof buf, v.get<double>(), std::chars_format::fixed);
    return std::string(buf, end.ptr);
}

// The counterpart of value for figures that are calculated with: whatever value would leave blank,
// and text too, counts as 0.
double number(const nlohmann::json& table, const char* column, int id) {
    const auto found = table.find(column);
    if (found == table.end() || !found->is_array() || id < 0 || size_t(id) >= found->size())
        return 0;
    const auto& v = (*found)[size_t(id)];
    return v.is_number() ? v.get<double>() : 0;
}

// Lines joined by "\n", none after the last.
class Page {
  public:
    // The table is held by reference and must outlive the page; the callers pass static tables.
    Page(const nlohmann::json& table, int id) : table(table), id(id) {}
    Page& line(const std::string& text) {
        // A flag rather than a test for empty text, because a first line that is itself empty must
        // still be followed by a break.
        if (!first) out += "\n";
        first = false;
        out += text;
        return *this;
    }
    // The empty line after the text sets it apart, so a name and a description come out as "name",
    // a blank line, "description", a blank line.
    Page& titled(const char* column) { return line(value(table, column, id)).line(""); }
    Page& stat(const std::string& label, const char* column) {
        return line(label + value(table, column, id));
    }
    // With a base of 2 and a level value of 0.5, the label "damage: " gives "damage: 2 + 0.5 x
    // lvl".
    Page& levelled(const std::string& label, const char* column, const char* levels) {
        return line(label + value(table, column, id) + " + " + value(table, levels, id) + " x lvl");
    }
    std::string text() const { return out; }

  private:
    const nlohmann::json& table;
    int id;
    std::string out;
    bool first = true;
};

// The order is fixed by the table here, not by the bits: an item with MELEE and THROWN set reads
// "melee,thrown", and one with none of the three reads "".
std::string rangeNames(int bits) {
    std::string out;
    for (const auto& [bit, name] :
         {std::pair{Item::MELEE, "melee"}, std::pair{Item::MISSILE, "missile"},
          std::pair{Item::THROWN, "thrown"}}) {
        if (!(bits & bit)) continue;
        if (!out.empty()) out += ",";
        out += name;
    }
    return out;
}

} // namespace

std::string LoreMenuList::raceText(int race) {
    // The chain runs on a temporary page, which is fine because text() returns a copy before the
    // page is destroyed.
    return Page(Character::stats, race)
        .titled("names")
        .titled("descriptions")
        .stat("special: ", "specials")
        .levelled("attack: ", "attacks", "attack levels")
        .levelled("defence: ", "defences", "defence levels")
        .levelled("health: ", "healths", "health levels")
        .levelled("damage: ", "damages", "damage levels")
        .levelled("attack speed: ", "attack speeds", "attack speed levels")
        .levelled("move speed: ", "speeds", "speed levels")
        .stat("knockback: ", "knockbacks")
        .stat("stun: ", "stuns")
        .stat("endurance: ", "endurances")
        .stat("bravery: ", "braveries")
        .text();
}

std::string LoreMenuList::weaponText(int weapon) {
    const auto& table = Item::stats;
    // The table holds a fraction: 0.25 becomes 25 and shows as "hearts: +25%". Parts of a percent
    // are cut off.
    const int hearts = int(std::trunc(number(table, "weapon butchers", weapon) * 100));
    return Page(table, weapon)
        .titled("weapon names")
        .titled("weapon descriptions")
        .stat("special: ", "weapon specials")
        .line("range: " + rangeNames(int(number(table, "weapon ranges", weapon))))
        .levelled("damage: ", "weapon damages", "weapon damage levels")
        .levelled("attack: ", "weapon attacks", "weapon attack levels")
        .stat("knockback: ", "weapon knockbacks")
        .stat("stun: ", "weapon stuns")
        .line("hearts: +" + std::to_string(hearts) + "%")
        .text();
}

std::string LoreMenuList::armourText(int armour) {
    return Page(Item::stats, armour)
        .titled("armour names")
        .titled("armour descriptions")
        .stat("special: ", "armour specials")
        .levelled("defence: ", "armour defences", "armour defence levels")
        .stat("endurance: ", "armour endurances")
        .text();
}

std::string LoreMenuList::completionLine(int total, int count) {
    if (total <= 0) return "";
    if (count == 0) return "100%";
    // count is what is still left to do, not what is done. With a total of 8 and 3 left, 12.5 * 3
    // = 37.5 is cut to 37 and the line reads "63%".
    return std::to_string(100 - int(std::trunc(100.0 / total * count))) + "%";
}

void LoreMenuList::showPlainPage(const std::string& text) {
    // The box is shared with the map page, so these modes are set again at each showing.
    infoTextBox->wordWrap = false;
    infoTextBox->marquee = true;
    infoTextBox->setText(text);
}

void LoreMenuList::renderLog() {
    showPlainPage(game && game->console ? game->console->getLog(MenuInfo::TEXT_BOX_LINES) : "");
}

void LoreMenuList::renderRace() {
    // The selection serves directly as the race id, since fillEntries puts each entry at its own
    // id; the weapon and armour pages work the same way.
    showPlainPage(raceText(racesList->selection));
}

void LoreMenuList::renderWeapon() {
    showPlainPage(weaponText(weaponsList->selection));
}

void LoreMenuList::renderArmour() {
    showPlainPage(armourText(armourList->selection));
}

// Drawn on every idle frame while shown: the text is laid out again only when it changes.
void LoreMenuList::renderMap() {
    composeMapText();
    BitmapData& box = *infoTextBox->bitmapData;
    // A missing picture or a box of another size also forces a new layout, even when the text is
    // the same.
    if (mapText != laidOutMapText || !mapTextPicture || mapTextPicture->width() != box.width() ||
        mapTextPicture->height() != box.height())
        layOutMapText();
    // Asked for again because the layout may have run setText on the box since the first reference
    // was taken.
    BitmapData& target = *infoTextBox->bitmapData;
    // The order builds the picture up: the fill wipes what the box held, the minimap goes on it,
    // and the text comes last so that it stays on top.
    target.fillRect(target.rect(), MAP_BACKGROUND_COL);
    if (game && game->miniMap) game->miniMap->renderTo(target);
    target.copyPixels(*mapTextPicture, mapTextPicture->rect(), Point(0, 0), true);
}

// Kept in one string so that a frame whose text is unchanged builds nothing new.
void LoreMenuList::composeMapText() {
    mapText.clear();
    const Map* map = game ? game->map.get() : nullptr;
    if (!map) return;
    mapText += Map::getName(map->level, map->type);
    // Only the main dungeon shows its level number, as in "name : 3".
    if (map->type == Map::MAIN_DUNGEON) {
        mapText += " : ";
        mapText += std::to_string(map->level);
    }
    // The guard keeps a level with nothing to complete from ending in an empty second line.
    if (map->completionTotal > 0) {
        mapText += "\n";
        mapText += completionLine(map->completionTotal, map->completionCount);
    }
}

// The text centred on a clear box, kept aside; the box's own colours and alignment return.
void LoreMenuList::layOutMapText() {
    TextBox& box = *infoTextBox;
    const uint32_t background = box.backgroundCol, border = box.borderCol;
    // Cleared so that the kept picture holds only the text and the map shows through around it.
    box.backgroundCol = 0;
    box.borderCol = 0;
    box.align = "center";
    box.setText(mapText);
    // A copy is needed because renderMap paints over the box's own bitmap on each draw.
    mapTextPicture = std::make_shared<BitmapData>(box.bitmapData->clone());
    box.backgroundCol = background;
    box.borderCol = border;
    box.align = "left";
    // Noted for renderMap's comparison; without it the text would be laid out on each frame.
    laidOutMapText = mapText;
}
