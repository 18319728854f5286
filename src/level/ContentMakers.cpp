// The makers of stored records: random items, ordinary, elite and boss characters, and
// the portal records that tie the two areas to the dungeon. Every random choice comes
// from the run's generator in a fixed order: the order is part of what a seed means.
#include <algorithm>
#include <map>

#include "UserData.h"
#include "engine/Balrog.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"
#include "util/Rng.h"

namespace {

// The returned value shares ownership of the document, so the node handles its makers take from
// xml() stay valid for as long as the value lives.
Amf3Value element(const char* name) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child(name);
    return Amf3Value(doc);
}

// Picks among the first n cards of a deck, so a deeper map level opens more of it: level 3 with
// ten cards picks from the first three. A level of 0 or less falls back to the first card, and an
// empty deck gives 0, but a number is drawn even then.
int deckEntry(const Amf3Value& deck, int n) {
    n = std::min(n, static_cast<int>(deck.size()));
    int at = std::max(0, Content::rng().rangeInt(n));
    return deck.size() ? deck[at].toInt() : 0;
}

bool banned(int rune) {
    const std::set<int>& set = Effect::BANNED_RANDOM_ENCHANTMENTS;
    if (!set.empty()) return set.count(rune) != 0;
    // Start-up fills the set; until then the same six stay out.
    return rune == Item::PORTAL || rune == Item::NULL_RUNE || rune == Item::CHAOS ||
           rune == Item::IDENTIFY || rune == Item::HOLY || rune == Item::FEMALE_POLYMORPH;
}

// Hands out the stored list itself, not a copy, so edits by the caller reach the settings. A
// missing list is created and attached first; an area with no stored record gives a null value,
// which callers must test for.
Amf3Value areaPortals(int area) {
    Amf3Value areas = UserData::settings["areaContent"];
    if (!areas.isArray()) return Amf3Value();
    Amf3Value record = areas[area];
    if (!record.isObject()) return Amf3Value();
    Amf3Value portals = record["portals"];
    if (!portals.isArray()) {
        portals = Amf3Value::array();
        record["portals"] = portals;
    }
    return portals;
}

// Replaces the area's whole portal list with this single portal. An area with no stored record is
// left alone.
void setAreaPortal(int area, int level, int type) {
    Amf3Value areas = UserData::settings["areaContent"];
    if (!areas.isArray() || !areas[area].isObject()) return;
    Amf3Value portals = Amf3Value::array();
    portals.push(Content::portalXML(Portal::PORTAL, level, type));
    Amf3Value record = areas[area];
    record["portals"] = portals;
}

} // namespace

Amf3Value Content::portalXML(int type, int targetLevel, int targetType) {
    Amf3Value v = element("portal");
    pugi::xml_node p = v.xml();
    p.append_attribute("type") = type;
    p.append_attribute("targetLevel") = targetLevel;
    p.append_attribute("targetType") = targetType;
    return v;
}

void Content::setUnderworldPortal(int level, int type) {
    setAreaPortal(Map::UNDERWORLD, level, type);
}
void Content::setOverworldPortal(int level, int type) {
    setAreaPortal(Map::OVERWORLD, level, type);
}

void Content::removeItemDungeonPortals() {
    for (int area = 0; area < TOTAL_AREAS; ++area) {
        Amf3Value portals = areaPortals(area);
        // Erasing through this pointer changes the stored list in place, so nothing has to be
        // written back.
        auto a = portals.arrayPtr();
        if (!a) continue;
        auto& dense = a->dense;
        dense.erase(std::remove_if(dense.begin(), dense.end(),
                                   [](const Amf3Value& p) {
                                       return p.xml().attribute("targetType").as_int() ==
                                              Map::ITEM_DUNGEON;
                                   }),
                    dense.end());
    }
    // If the purge left the underworld with no portal, a new pair is made: one on a dungeon level
    // leading down, one in the underworld leading back to that level. Both ends must name the same
    // target.
    Amf3Value underworld = areaPortals(Map::UNDERWORLD);
    if (!underworld.isArray() || underworld.size() != 0) return;
    // Keep the underworld reachable, though not from under the player's feet.
    int target = loadedLevel() == UNDERWORLD_PORTAL_LEVEL ? UNDERWORLD_PORTAL_LEVEL + 1
                                                          : UNDERWORLD_PORTAL_LEVEL;
    Amf3Value byLevel = UserData::gameState["portalsByLevel"];
    if (!byLevel.isArray()) {
        byLevel = Amf3Value::array();
        UserData::gameState["portalsByLevel"] = byLevel;
    }
    // Pads with empty lists until target is a valid index: with size 3 and target 5, three are
    // pushed. A slot that exists but holds no list is replaced just below.
    while (byLevel.size() <= static_cast<size_t>(target))
        byLevel.push(Amf3Value::array());
    if (!byLevel[target].isArray()) byLevel[target] = Amf3Value::array();
    byLevel[target].push(portalXML(Portal::PORTAL, Map::UNDERWORLD, Map::AREA));
    // This overwrites the underworld's list, which loses nothing here because the list was just
    // found empty.
    setUnderworldPortal(target, Map::MAIN_DUNGEON);
}

// The name, type and level attributes must all be present as whole numbers, or
// characterRecordProblem rejects the record when it is read back.
Amf3Value Content::characterXML(int characterNum, int race, int characterType, int level) {
    Amf3Value v = element("character");
    pugi::xml_node c = v.xml();
    c.append_attribute("characterNum") = characterNum;
    c.append_attribute("name") = race;
    c.append_attribute("type") = characterType;
    c.append_attribute("level") = level;
    return v;
}

Amf3Value Content::createCharacterXML(int mapLevel, int characterType) {
    // An ordinary character trails its map level by three, or by two once ascended, with a floor
    // of -1: map level 5 gives 2 or 3, map level 1 gives -1 either way.
    int level = std::max(-1, mapLevel - 3 + (ascended() ? 1 : 0));
    int race = 0;
    // Other character types keep race 0 and draw nothing from the generator.
    if (characterType == Character::MONSTER) race = deckEntry(monsterNameDeck, mapLevel);
    return characterXML(Character::characterNumCount++, race, characterType, level);
}

// The race comes from the whole deck, not just its first mapLevel cards as for ordinary monsters.
// The chosen race is marked in eliteNames, whose contents are shared with the caller, so later
// calls with the same table avoid it.
Amf3Value Content::createEliteXML(int mapLevel, Amf3Value eliteNames) {
    Rng& random = rng();
    int level = mapLevel - 2 + (ascended() ? 1 : 0);
    int race = 0;
    int deckLength = static_cast<int>(monsterNameDeck.size());
    // Every race may already lead only in a damaged run; then one leads twice.
    for (int tries = 0; tries < 10000; ++tries) {
        race = deckLength ? monsterNameDeck[random.rangeInt(deckLength)].toInt() : 0;
        if (!eliteNames.has(std::to_string(race))) break;
    }
    eliteNames[std::to_string(race)] = true;
    Amf3Value v = characterXML(Character::characterNumCount++, race, Character::MONSTER, level);
    pugi::xml_node c = v.xml();
    c.append_attribute("rank") = Character::ELITE;

    Amf3Value weapon = createItemXML(mapLevel, Item::WEAPON);
    pugi::xml_node w = weapon.xml();
    // Elite gear gains one to three levels up to the cap: a level 4 weapon with a draw of 2
    // becomes 7.
    w.attribute("level") =
        std::min(Item::MAX_LEVEL, w.attribute("level").as_int() + 1 + random.rangeInt(3));
    // Just the name is swapped for a bow; the level, curse state and effects already rolled stay.
    if (race == Character::ORC) {
        static const int bows[] = {Item::SHORT_BOW, Item::LONG_BOW, Item::ARBALEST};
        w.attribute("name") = bows[random.rangeInt(3)];
    }
    if (race == Character::RAKSHASA) {
        // createItemXML leaves holyState out above the sewers, and setting a missing attribute
        // does nothing in pugixml, so it has to be added first.
        if (!w.attribute("holyState")) w.append_attribute("holyState");
        w.attribute("holyState") = Item::BLESSED;
    }
    Amf3Value armour = createItemXML(mapLevel, Item::ARMOUR);
    pugi::xml_node a = armour.xml();
    a.attribute("level") =
        std::min(Item::MAX_LEVEL, a.attribute("level").as_int() + 1 + random.rangeInt(3));
    if (race == Character::GNOLL) {
        pugi::xml_node e = a.append_child("effect");
        e.append_attribute("name") = Item::UNDEAD;
        e.append_attribute("level") = 1 + random.rangeInt(3);
    }
    // The copies go into the character's own document, as the item documents die on return.
    // Changes to w or a after this point would not reach the record.
    c.append_copy(w);
    c.append_copy(a);
    return v;
}

// The number is a fixed -1, so the character counter does not advance. makeCharacter does not pass
// this level to the Balrog, but the record needs one to be accepted.
Amf3Value Content::createBalrogXML() {
    Amf3Value v = element("character");
    pugi::xml_node c = v.xml();
    c.append_attribute("characterNum") = -1;
    c.append_attribute("name") = Character::BALROG;
    c.append_attribute("type") = Character::MONSTER;
    c.append_attribute("level") = 1;
    c.append_attribute("rank") = Character::ELITE;
    c.append_attribute("levelState") = Balrog::STAIRS_DOWN_TAUNT;
    pugi::xml_node amulet = c.append_child("item");
    amulet.append_attribute("name") = Item::YENDOR;
    amulet.append_attribute("type") = Item::ARMOUR;
    amulet.append_attribute("level") = Item::MAX_LEVEL;
    int m = UserData::gameState["balrog"]["mapLevel"].toInt();
    c.append_copy(createItemXML(m, Item::WEAPON).xml());
    return v;
}

Amf3Value Content::createItemXML(int mapLevel, int type) {
    Rng& random = rng();
    // Truncation makes enchantments rare early on: at map level 5 a draw of 4.6 gives 2, while map
    // level 2 or less never gives any. The item level runs from 1 up to the map level, at most 20.
    int enchantments = static_cast<int>(-2 + random.range(mapLevel));
    int level = static_cast<int>(std::min(1 + random.range(mapLevel), 20.0));
    const Amf3Value* deck = &weaponNameDeck;
    if (type == Item::ARMOUR) deck = &armourNameDeck;
    if (type == Item::RUNE) deck = &runeNameDeck;
    if (type == Item::HEART) deck = &monsterNameDeck;
    int name = deckEntry(*deck, mapLevel);
    // Both numbers were already drawn above, so runes and hearts use up the same draws before they
    // are zeroed.
    if (type == Item::RUNE || type == Item::HEART) level = enchantments = 0;

    Amf3Value v = element("item");
    pugi::xml_node it = v.xml();
    it.append_attribute("name") = name;
    it.append_attribute("type") = type;
    it.append_attribute("level") = level;
    // One roll decides both ends: below the first threshold is a hidden curse, above the second a
    // blessing, between them neither. Shallower items make no roll and carry no attribute, which
    // makeItem reads as no curse.
    if ((type == Item::WEAPON || type == Item::ARMOUR) && mapLevel >= sewersFirstLevel) {
        double roll = random.value();
        int state = Item::NO_CURSE;
        if (roll < CURSED_CHANCE) state = Item::CURSE_HIDDEN;
        if (roll > BLESSED_CHANCE) state = Item::BLESSED;
        it.append_attribute("holyState") = state;
    }
    if (enchantments > 0) {
        std::map<int, int> counts;
        for (int accepted = 0; accepted < enchantments;) {
            // Two nested draws favour low ids: the first sets a ceiling no higher than the map
            // level, the second picks below it. At map level 5 a first draw of 12.3 gives a
            // ceiling of 5, so ids 0 to 4.
            int r = std::min(static_cast<int>(random.range(20)), mapLevel);
            int id = static_cast<int>(random.range(r));
            // A banned id is drawn again without counting, so the item still gets its full number
            // of enchantments.
            if (banned(id)) continue;
            ++counts[id];
            ++accepted;
        }
        // Repeats become levels, written in id order: draws of 3, 1, 3 give effect 1 at level 1
        // and effect 3 at level 2.
        for (const auto& [id, count] : counts) {
            pugi::xml_node e = it.append_child("effect");
            e.append_attribute("name") = id;
            e.append_attribute("level") = count;
        }
    }
    // These three armours carry their own effect whatever was rolled. The type test matters
    // because names are numbered separately for each item type.
    if (type == Item::ARMOUR) {
        int bonus = -1;
        if (name == Item::FIRE_FLIES) bonus = Item::LIGHT;
        if (name == Item::SKULL) bonus = Item::UNDEAD;
        if (name == Item::CHAOS_HELM) bonus = Item::CHAOS;
        if (bonus >= 0) {
            pugi::xml_node found =
                it.find_child_by_attribute("effect", "name", std::to_string(bonus).c_str());
            // An effect already rolled is raised, say from 2 to 3, instead of being listed twice.
            if (found) {
                found.attribute("level") = found.attribute("level").as_int() + 1;
            } else {
                pugi::xml_node e = it.append_child("effect");
                e.append_attribute("name") = bonus;
                e.append_attribute("level") = 1;
            }
        }
    }
    return v;
}
