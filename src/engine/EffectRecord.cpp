/*
 * Writes an effect as one XML element of four whole numbers and rebuilds it from such an element.
 * Reading rejects an unknown rune but repairs the level, count and source, so one damaged value
 * need not lose the effect.
 */
#include <algorithm>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "runtime/Amf3Value.h"

// The effect element: written with items and characters, read back for the rogue and her
// minion when a run continues.

namespace {
// A whole decimal number, or nothing when the attribute is missing (0) or malformed.
std::optional<int> readInt(const pugi::xml_node& e, const char* key) {
    const pugi::xml_attribute a = e.attribute(key);
    // Missing and malformed differ for the caller: the first gives 0, the second lets value_or
    // choose the fallback.
    if (!a) return 0;
    const char* text = a.value();
    const char* end = text + std::strlen(text);
    int value = 0;
    auto [at, error] = std::from_chars(text, end, value);
    // The whole text must be used up, so "12x" is refused, as are an empty string and a number too
    // large for int.
    if (error != std::errc() || at != end || at == text) return std::nullopt;
    return value;
}

void trace(const pugi::xml_node& e, const std::string& why) {
    if (!Game::trace) return;
    std::string attrs;
    for (const auto& a : e.attributes())
        attrs += std::string(" ") + a.name() + "=\"" + a.value() + "\"";
    Game::trace("effect element <effect" + attrs + "/>: " + why);
}
} // namespace

Amf3Value Effect::toXML() const {
    // The returned value shares ownership of the document, because a pugixml node is only a handle
    // into it.
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node e = doc->append_child("effect");
    e.append_attribute("name") = name;
    e.append_attribute("level") = level;
    e.append_attribute("count") = count;
    e.append_attribute("source") = source;
    return Amf3Value(doc);
}

std::shared_ptr<Effect> Effect::restore(const pugi::xml_node& e,
                                        const std::shared_ptr<Character>& target) {
    const std::optional<int> id = readInt(e, "name");
    if (!id || *id < 0 || *id >= RUNE_TOTAL) {
        trace(e, "unknown rune id; skipped");
        return nullptr;
    }
    int lvl = readInt(e, "level").value_or(0);
    int frames = readInt(e, "count").value_or(0);
    int from = readInt(e, "source").value_or(WEAPON);
    // A level below 0 becomes 0 and one above the maximum becomes the maximum; the effect itself
    // is kept.
    if (lvl < 0 || lvl > Game::MAX_LEVEL) {
        trace(e, "level out of range; clamped");
        lvl = std::clamp(lvl, 0, Game::MAX_LEVEL);
    }
    if (frames < 0) {
        trace(e, "negative count; read as 0");
        frames = 0;
    }
    if (from != WEAPON && from != ARMOUR && from != THROWN && from != EATEN) {
        trace(e, "unknown source; read as weapon");
        from = WEAPON;
    }
    return create(*id, lvl, from, target, frames, false, false);
}
