// The names an item shows: in the console and menus, in the epitaph and in the help box.
#include "Game.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"

// Gives "w: " for an item on the player and "m: " for one on the minion, with a "t" added when it
// sits in the throwable slot, as in "wt: ". An item with no wearer, or on any other character,
// gets an empty prefix. The casts bring both sides to Character pointers so that identity is
// compared.
std::string Item::ownerPrefix(bool withThrowable) const {
    const auto w = wearer();
    if (!w || !game) return "";
    std::string letter;
    if (w.get() == static_cast<Character*>(game->player.get()))
        letter = "w";
    else if (w.get() == static_cast<Character*>(game->minion.get()))
        letter = "m";
    else
        return "";
    if (withThrowable && w->throwable.get() == this) letter += "t";
    return letter + ": ";
}

// A known curse or a blessing outranks effects. A hidden curse isn't given away: such an item
// reads "enchanted " if it has effects and blank otherwise. The trailing space lets getHelpText
// put the word straight before the table name.
std::string Item::holyWord() const {
    if (holyState == CURSE_REVEALED) return "cursed ";
    if (holyState == BLESSED) return "blessed ";
    if (!effects.empty()) return "enchanted ";
    return "";
}

std::string Item::nameToString() const {
    const std::string prefix = ownerPrefix(true);
    std::string mark;
    if (holyState == CURSE_REVEALED)
        mark = "- ";
    else if (holyState == BLESSED)
        mark = "* ";
    else if (!effects.empty())
        mark = "+ ";
    // A unique name wins over the type, so it keeps prefix and mark even for the types below that
    // show neither.
    if (!uniqueNameStr.empty()) return prefix + mark + uniqueNameStr;
    switch (type) {
    case RUNE:
        return prefix + mark + "rune of " + runeName(name);
    case WEAPON:
    case ARMOUR:
        return prefix + mark + tableName(type, name);
    case HEART:
        return raceName(name) + " heart";
    case QUEST_GEM:
        return "quest gem";
    case KEY:
        return "key";
    default:
        return "";
    }
}

std::string Item::getEpitaph() const {
    std::string s = nameToString();
    if (effects.empty()) return s;
    s += "(";
    for (size_t i = 0; i < effects.size(); ++i) {
        if (i) s += ", ";
        // Effects of level 2 and 1 after a name give "name(2 first, 1 second)".
        s += std::to_string(effects[i]->level) + " " + runeName(effects[i]->name);
    }
    return s + ")";
}

std::string Item::getHelpText() const {
    switch (type) {
    case RUNE:
        return "this rune " +
               (runeName(name) == UNIDENTIFIED
                    ? std::string("is unknown\nuse it to discover its power")
                    : text("rune descriptions", name)) +
               "\nrunes can be cast on items, monsters and yourself";
    case WEAPON:
    case ARMOUR: {
        std::string s = type == WEAPON ? "this weapon is" : "this armour is";
        if (!uniqueNameStr.empty()) s += " " + uniqueNameStr;
        // A cursed level 3 weapon reads "this weapon is a", then on a new line "level 3 cursed "
        // and its table name.
        return s + " a \nlevel " + std::to_string(level) + " " + holyWord() + tableName(type, name);
    }
    case HEART:
        return "this " + raceName(name) + " heart\nrestores some health when eaten";
    default:
        return "";
    }
}
