/*
 * Reads, grows and prints the contents of one tile cell. The variant decides every answer: id()
 * and object() respond only to a single value of their own kind, while values() flattens none, one
 * or many into a vector. add() and toString() build on values(), and gridText() joins the text of
 * the cells row by row. Objects are printed by class and number, so the text does not depend on
 * pointer values.
 */
#include "level/TileCell.h"

#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Critter.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "engine/Torch.h"
#include "engine/Trap.h"
#include "engine/Writing.h"

int TileCell::id() const {
    const int* v = std::get_if<int>(&content);
    return v ? *v : 0;
}

std::shared_ptr<Entity> TileCell::object() const {
    const auto* v = std::get_if<std::shared_ptr<Entity>>(&content);
    return v ? *v : nullptr;
}

std::vector<TileCell::Value> TileCell::values() const {
    if (const int* v = std::get_if<int>(&content)) return {*v};
    if (const auto* v = std::get_if<std::shared_ptr<Entity>>(&content)) return {*v};
    if (const auto* v = std::get_if<std::vector<Value>>(&content)) return *v;
    return {};
}

void TileCell::add(Value value) {
    // Id 0 or a null object added here is stored as a value, so the cell stops being empty(); the
    // constructors leave it empty for both.
    if (empty()) {
        if (const int* v = std::get_if<int>(&value))
            content = *v;
        else
            content = std::get<std::shared_ptr<Entity>>(value);
        return;
    }
    if (auto* list = std::get_if<std::vector<Value>>(&content)) {
        list->push_back(std::move(value));
        return;
    }
    // The cell holds exactly one value here, so values() yields a one-element copy to extend: 5
    // plus 7 becomes [5,7].
    std::vector<Value> list = values();
    list.push_back(std::move(value));
    content = std::move(list);
}

std::string TileCell::describe(const Value& value) {
    if (const int* v = std::get_if<int>(&value)) return std::to_string(*v);
    const Entity* e = std::get<std::shared_ptr<Entity>>(value).get();
    if (!e) return "0";
    auto named = [&](const char* cls) { return std::string(cls) + ":" + std::to_string(e->name); };
    // The first match wins, so a class derived from another one in this chain must be tested
    // before its base, or it would print under the base's name.
    if (dynamic_cast<const Trap*>(e)) return named("Trap");
    if (dynamic_cast<const Gate*>(e)) return named("Gate");
    if (dynamic_cast<const Stone*>(e)) return named("Stone");
    if (dynamic_cast<const Altar*>(e)) return named("Altar");
    if (dynamic_cast<const Torch*>(e)) return named("Torch");
    if (dynamic_cast<const ChaosWall*>(e)) return named("ChaosWall");
    if (dynamic_cast<const Critter*>(e)) return named("Critter");
    if (dynamic_cast<const Writing*>(e)) return named("Writing");
    if (const auto* p = dynamic_cast<const Portal*>(e))
        return "Portal:" + std::to_string(p->type) + "/" + std::to_string(p->targetLevel) + "/" +
               std::to_string(p->targetType);
    if (dynamic_cast<const Item*>(e)) return named("Item");
    if (dynamic_cast<const Character*>(e)) return named("Character");
    return named("Entity");
}

std::string TileCell::toString() const {
    if (empty()) return "0";
    if (!isList()) return describe(values().front());
    std::string out = "[";
    for (const Value& v : values()) {
        // A size above 1 means something follows the bracket; describe() never returns an empty
        // text, so this puts a comma before each member but the first.
        if (out.size() > 1) out += ",";
        out += describe(v);
    }
    return out + "]";
}

std::string TileCell::gridText(const std::vector<std::vector<TileCell>>& grid) {
    std::string out;
    for (const auto& row : grid) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) out += ' ';
            out += row[c].toString();
        }
        out += '\n';
    }
    return out;
}
