/*
 * Armour that swaps its wearer's race while it is worn. Putting it on stores the wearer's race in
 * previousName and then changes the race to the face's level; taking it off changes it back and
 * resets the store to -1. The race change can call the same two methods again, so both share the
 * equipping flag and return at once while it is set. The rest gives the item its dropped look, its
 * names and its saved form.
 */
#include "engine/Face.h"

#include <cctype>
#include <pugixml.hpp>

#include "Game.h"
#include "Library.h"
#include "engine/Character.h"
#include "runtime/Amf3Value.h"
#include "runtime/DisplayObject.h"
#include "runtime/GlowFilter.h"
#include "runtime/Sprite.h"

Face::Face(std::shared_ptr<DisplayObject> mc, int race) : Item(std::move(mc), FACE, ARMOUR, race) {}

void Face::addBuff(Character& character) {
    if (equipping) return;
    // A wearer already of this race stores a value equal to level, so nothing changes here and
    // removeBuff changes nothing either.
    previousName = character.name;
    equipping = true;
    if (level != character.name)
        character.changeName(level, game && game->library ? game->library->getCharacterGfx(level)
                                                          : nullptr);
    equipping = false;
}

void Face::removeBuff(Character& character) {
    if (equipping) return;
    if (previousName >= 0 && previousName != level) {
        equipping = true;
        character.changeName(previousName, game && game->library
                                               ? game->library->getCharacterGfx(previousName)
                                               : nullptr);
        equipping = false;
    }
    previousName = -1;
}

void Face::setDroppedRender() {
    if (game && game->library) gfx = game->library->getCharacterHeadGfx(level);
    if (gfx) gfx->filters = {DROP_GLOW_FILTER};
}

void Face::collect(Character& character, bool print, bool) {
    Item::collect(character, print, false);
    // A worn face draws nothing: the race change is its look.
    gfx = std::make_shared<Sprite>();
}

// A unique name replaces both the race and the word "face", since a head hands it over already
// shaped like "Sam's face".
std::string Face::nameToString() const {
    const std::string prefix = ownerPrefix(false);
    return prefix + (uniqueNameStr.empty() ? raceName(level) + " face" : uniqueNameStr);
}

std::string Face::getHelpText() const {
    std::string s = "this armour is";
    if (!uniqueNameStr.empty()) s += " " + uniqueNameStr;
    const std::string phrase = holyWord() + raceName(level) + " face";
    // tolower is undefined for negative values, hence the cast; the article follows the whole
    // phrase, holy word included.
    const char first =
        phrase.empty() ? ' ' : char(std::tolower(static_cast<unsigned char>(phrase[0])));
    const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
    return s + " a" + (vowel ? "n " : " ") + phrase;
}

Amf3Value Face::toXML() const {
    Amf3Value v = Item::toXML();
    if (theBalrog) v.xml().append_attribute("theBalrog") = "true";
    // Polymorphed into another kind it is still a face; without the mark it would read back
    // as plain armour whose level is a race.
    if (name != FACE) v.xml().append_attribute(POLYMORPHED_ATTRIBUTE) = "true";
    return v;
}
