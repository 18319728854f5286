// The item element: the stored form of every item, in a fixed attribute order.
#include <pugixml.hpp>

#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "runtime/Amf3Value.h"

// Nodes are only handles into the pugixml document, so the document is held by a shared pointer
// and handed over whole in the result.
Amf3Value Item::toXML() const {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node xml = doc->append_child("item");
    const auto w = wearer();
    xml.append_attribute("name") = name;
    xml.append_attribute("type") = type;
    xml.append_attribute("level") = level;
    xml.append_attribute("location") = location;
    xml.append_attribute("holyState") = holyState;
    // The temporary name lives until the end of this statement, and pugixml copies the text into
    // the document by then.
    xml.append_attribute("user") = w ? w->nameToString().c_str() : "";
    // A missing unique name is stored as the word "null", so a reader has to tell that word from a
    // real name.
    xml.append_attribute("uniqueNameStr") = uniqueNameStr.empty() ? "null" : uniqueNameStr.c_str();
    xml.append_attribute("mapX") = mapX;
    xml.append_attribute("mapY") = mapY;
    xml.append_attribute("equippedToThrowable") =
        w && w->throwable.get() == this ? "true" : "false";
    for (const auto& e : effects) {
        pugi::xml_node child = xml.append_child("effect");
        child.append_attribute("name") = e->name;
        child.append_attribute("level") = e->level;
        child.append_attribute("count") = e->count;
        child.append_attribute("source") = e->source;
    }
    return Amf3Value(doc);
}
