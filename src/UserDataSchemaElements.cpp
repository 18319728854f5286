// The checks of single stored elements (items, characters, chests, portals, hot keys,
// quests): numbers must be plain decimal integers within the range of the table they
// index; bad children are dropped from the copy.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "UserDataSchema.h"
#include "engine/Character.h"
#include "engine/Face.h"
#include "engine/Item.h"

namespace {

constexpr size_t TEXT_LIMIT = UserDataSchema::TEXT_LIMIT;
// Applies to each parent separately, so a character may keep 100 children and each of its items
// 100 effects.
constexpr size_t CHILD_LIMIT = 100;
constexpr double NUMBER_LIMIT = UserDataSchema::NUMBER_LIMIT;

// Accepts what strtod accepts, so "1e3" passes as 1000 and fractions are allowed. The end test
// refuses trailing text such as "12x", errno catches values outside the range of double, and the
// last test refuses "inf" and "nan", which strtod parses without an error.
bool parseNumber(const char* text, double& out) {
    if (!text || !*text || std::strlen(text) > 32) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// An optional whole-number attribute within a range (absent reads as 0 elsewhere).
bool attrWhole(const pugi::xml_node& n, const char* name, long long lo, long long hi,
               long long* out = nullptr) {
    pugi::xml_attribute a = n.attribute(name);
    long long v = 0;
    // An absent attribute passes without a range test and reports 0. One that is present must
    // parse and lie within lo and hi, so an empty value fails.
    if (a && (!UserDataSchema::parseWhole(a.value(), v) || v < lo || v > hi)) return false;
    if (out) *out = v;
    return true;
}

bool attrNumber(const pugi::xml_node& n, const char* name, double lo, double hi) {
    pugi::xml_attribute a = n.attribute(name);
    double v = 0;
    return !a || (parseNumber(a.value(), v) && v >= lo && v <= hi);
}

bool attrText(const pugi::xml_node& n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    return !a || std::strlen(a.value()) <= TEXT_LIMIT;
}

// Refuses any element not called "effect", which lets it serve as the filter for mixed children.
bool effectOk(const pugi::xml_node& e) {
    return std::strcmp(e.name(), "effect") == 0 && attrWhole(e, "name", 0, Item::RUNE_TOTAL - 1) &&
           attrWhole(e, "level", 0, Item::MAX_LEVEL) && attrWhole(e, "source", 0, 4) &&
           attrWhole(e, "count", 0, 1000000);
}

// Keeps only the children that pass, in order, at most CHILD_LIMIT of them.
void keepChildren(pugi::xml_node parent, const std::function<bool(pugi::xml_node)>& ok) {
    size_t kept = 0;
    for (pugi::xml_node c = parent.first_child(); c;) {
        // Taken before the check because remove_child destroys c, and its sibling link could not
        // be read afterwards.
        pugi::xml_node next = c.next_sibling();
        // Text and comment nodes go too. The limit counts children kept, not children seen, and is
        // tested before ok, so surplus children are removed unchecked.
        if (c.type() != pugi::node_element || kept >= CHILD_LIMIT || !ok(c))
            parent.remove_child(c);
        else
            ++kept;
        c = next;
    }
}

bool itemOk(pugi::xml_node it) {
    if (std::strcmp(it.name(), "item") != 0) return false;
    long long type = 0, name = 0;
    // The type is parsed first because it selects the entry of nameTop used below. That array
    // follows the order of the item types, so a new type needs an entry there.
    if (!attrWhole(it, "type", Item::WEAPON, Item::KEY, &type)) return false;
    static const long long nameTop[] = {Item::WEAPON_TOTAL - 1,
                                        Item::ARMOUR_TOTAL - 1,
                                        Item::RUNE_TOTAL - 1,
                                        Character::RACE_TOTAL - 1,
                                        0,
                                        0};
    if (!attrWhole(it, "name", 0, nameTop[type], &name)) return false;
    // A face's level is the race it shows.
    const bool face = type == Item::ARMOUR &&
                      (name == Item::FACE ||
                       std::strcmp(it.attribute(Face::POLYMORPHED_ATTRIBUTE).value(), "true") == 0);
    long long levelTop = face ? Character::RACE_TOTAL - 1 : Item::MAX_LEVEL;
    // Checked after type and name, since both decide whether the level is bounded by the races or
    // by MAX_LEVEL.
    if (!attrWhole(it, "level", 0, levelTop)) return false;
    if (!attrWhole(it, "holyState", Item::NO_CURSE, Item::BLESSED) ||
        !attrWhole(it, "location", Item::UNASSIGNED, Item::FLIGHT) ||
        !attrWhole(it, "mapX", -1, 4096) || !attrWhole(it, "mapY", -1, 4096) ||
        !attrText(it, "uniqueNameStr"))
        return false;
    // A bad attribute above refuses the item, but a bad effect only disappears from it. Trimming
    // waits until the item itself has passed.
    keepChildren(it, effectOk);
    return true;
}

bool characterOk(pugi::xml_node c) {
    if (std::strcmp(c.name(), "character") != 0) return false;
    if (!attrWhole(c, "name", 0, Character::RACE_TOTAL - 1) || !attrWhole(c, "type", 0, 63) ||
        !attrWhole(c, "level", -1, Item::MAX_LEVEL) ||
        !attrWhole(c, "rank", Character::NORMAL, Character::ELITE) ||
        !attrWhole(c, "characterNum", -1, 10000000) || !attrWhole(c, "levelState", 0, 3) ||
        !attrNumber(c, "xp", 0, NUMBER_LIMIT) || !attrText(c, "uniqueNameStr"))
        return false;
    // The flag may be absent, but if present it must be exactly "true" or "false"; "1" refuses the
    // character.
    pugi::xml_attribute q = c.attribute("questVictim");
    if (q && std::strcmp(q.value(), "true") != 0 && std::strcmp(q.value(), "false") != 0)
        return false;
    // Items are trimmed in turn by itemOk, so one bad effect on a carried item costs that effect,
    // not the item or the character.
    keepChildren(c, [](pugi::xml_node n) {
        return std::strcmp(n.name(), "item") == 0 ? itemOk(n) : effectOk(n);
    });
    return true;
}

bool chestOk(pugi::xml_node c) {
    if (std::strcmp(c.name(), "chest") != 0) return false;
    // A chest is still accepted when no items are left in it.
    keepChildren(c, itemOk);
    return true;
}

bool portalOk(pugi::xml_node p) {
    if (std::strcmp(p.name(), "portal") != 0) return false;
    long long targetType = 0;
    if (!attrWhole(p, "type", 0, UserDataSchema::PORTAL_KINDS - 1) ||
        !attrWhole(p, "targetType", 0, UserDataSchema::MAP_TYPES - 1, &targetType))
        return false;
    // The bound depends on the target: targetLevel 5 passes for types 0 and 1 but fails for type
    // 2, where the top is 1.
    long long top = targetType == 2 ? UserDataSchema::AREA_TOTAL - 1 : UserDataSchema::LEVEL_LIMIT;
    return attrWhole(p, "targetLevel", 0, top) && attrWhole(p, "mapX", -1, 4096) &&
           attrWhole(p, "mapY", -1, 4096);
}

// Needs 1 to 16 branch elements, and one bad branch refuses the whole hot key. The branches form a
// path, so dropping a step would make it lead elsewhere.
bool hotKeyOk(pugi::xml_node h) {
    if (std::strcmp(h.name(), "hotKey") != 0) return false;
    size_t steps = 0;
    for (pugi::xml_node b : h.children()) {
        if (b.type() != pugi::node_element) continue;
        if (std::strcmp(b.name(), "branch") != 0 || ++steps > 16) return false;
        // The explicit test for selection is needed because attrWhole lets an absent attribute
        // pass.
        if (!b.attribute("selection") || !attrWhole(b, "selection", 0, 63) ||
            !attrText(b, "name") || !attrText(b, "context"))
            return false;
        if (b.first_child()) return false;
    }
    return steps > 0;
}

// The quest log's elements belong to the menus; only what later indexes or counts is checked.
bool questOk(pugi::xml_node q) {
    for (pugi::xml_attribute a : q.attributes())
        if (std::strlen(a.value()) > TEXT_LIMIT) return false;
    // A quest is flat: a child node of any kind refuses it, where characters and chests would lose
    // only the child.
    return attrWhole(q, "type", 0, 15) && attrWhole(q, "num", -1, 10000000) &&
           attrNumber(q, "xpReward", 0, NUMBER_LIMIT) && !q.first_child();
}

// Copies the root element of an XML value and lets the check edit the copy.
Amf3Value cleanElement(const Amf3Value& v, bool (*ok)(pugi::xml_node)) {
    pugi::xml_node root = v.xml();
    if (!root) return Amf3Value();
    // The copy has to come before the check, because checks remove children from the tree they are
    // given and the input must stay unchanged. A refused copy is discarded, and callers see
    // undefined.
    Amf3Value copy = Amf3Value::fromXml(root);
    return ok(copy.xml()) ? copy : Amf3Value();
}

} // namespace

bool UserDataSchema::parseWhole(const char* text, long long& out) {
    if (!text) return false;
    const char* p = text;
    bool negative = *p == '-';
    if (negative) ++p;
    // A lone "-" ends here. Fifteen digits at most keep v below 10^15, so the sum in the loop
    // cannot overflow; the sign is not counted.
    if (!*p || std::strlen(p) > 15) return false;
    long long v = 0;
    for (; *p; ++p) {
        // Refuses spaces, a plus sign, points and exponents. "-42" gives 4, then 42, then -42 at
        // the end, while "4.2" stops at the point and leaves out unwritten.
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    out = negative ? -v : v;
    return true;
}

// Takes one value and returns one, the same shape as its siblings below, so that it can be passed
// as a function pointer to cleanList and similar helpers.
Amf3Value UserDataSchema::cleanItem(const Amf3Value& v) {
    return cleanElement(v, itemOk);
}
Amf3Value UserDataSchema::cleanCharacter(const Amf3Value& v) {
    return cleanElement(v, characterOk);
}
Amf3Value UserDataSchema::cleanChest(const Amf3Value& v) {
    return cleanElement(v, chestOk);
}
Amf3Value UserDataSchema::cleanPortal(const Amf3Value& v) {
    return cleanElement(v, portalOk);
}
Amf3Value UserDataSchema::cleanHotKey(const Amf3Value& v) {
    return cleanElement(v, hotKeyOk);
}
Amf3Value UserDataSchema::cleanQuest(const Amf3Value& v) {
    return cleanElement(v, questOk);
}
