// The stored form of a character, one `character` element with its effects, and its parking
// when the live window leaves it.
#include <pugixml.hpp>

#include "engine/Character.h"
#include "engine/Effect.h"
#include "runtime/Amf3Value.h"

namespace {

// The effect's own element: rune id, level, count and source.
void appendEffect(pugi::xml_node character, const Effect& effect) {
    pugi::xml_node e = character.append_child("effect");
    e.append_attribute("name").set_value(effect.name);
    e.append_attribute("level").set_value(effect.level);
    e.append_attribute("count").set_value(effect.count);
    e.append_attribute("source").set_value(effect.source);
}

} // namespace

// Effects laid by worn armour come back with the armour. The unique name is kept, so a
// champion or an identified monster is still itself on the next visit.
Amf3Value Character::toXML() const {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node c = doc->append_child("character");
    c.append_attribute("characterNum").set_value(characterNum);
    c.append_attribute("name").set_value(name);
    c.append_attribute("type").set_value(type);
    c.append_attribute("level").set_value(level);
    c.append_attribute("rank").set_value(rank);
    c.append_attribute("questVictim").set_value(questVictim ? "true" : "false");
    if (!uniqueNameStr.empty())
        c.append_attribute("uniqueNameStr").set_value(uniqueNameStr.c_str());
    for (const auto& effect : effects)
        if (effect && effect->source != Effect::ARMOUR) appendEffect(c, *effect);
    return Amf3Value(doc);
}

void Character::remove() {
    bufferEffects();
    ColliderEntity::remove();
}
