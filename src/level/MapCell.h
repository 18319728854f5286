#pragma once
#include <algorithm>
#include <memory>
#include <ostream>
#include <variant>
#include <vector>

class Entity;

// One cell of a tile layer: nothing, a tile id, one world object, or a list of several
// (ids and objects). Tile id 0 is nothing. A list keeps its order, and a list left with one
// member stays a list, as the tile manager expects of cells it adopts.
class MapCell {
  public:
    using Thing = std::variant<int, std::shared_ptr<Entity>>;
    using List = std::vector<Thing>;

    MapCell() = default;
    MapCell(int id) {
        if (id != 0) v = id;
    }
    template <class T> MapCell(const std::shared_ptr<T>& object) {
        if (object) v = std::shared_ptr<Entity>(object);
    }
    explicit MapCell(List list) : v(std::move(list)) {}
    static MapCell of(const Thing& t) {
        if (const int* i = std::get_if<int>(&t)) return MapCell(*i);
        return MapCell(std::get<std::shared_ptr<Entity>>(t));
    }

    bool empty() const { return std::holds_alternative<std::monostate>(v); }
    bool isId() const { return std::holds_alternative<int>(v); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Entity>>(v); }
    bool isList() const { return std::holds_alternative<List>(v); }
    // The tile id a cell holds alone; 0 for anything else.
    int id() const { return isId() ? std::get<int>(v) : 0; }
    std::shared_ptr<Entity> object() const {
        return isObject() ? std::get<std::shared_ptr<Entity>>(v) : nullptr;
    }
    const List& list() const {
        static const List none;
        return isList() ? std::get<List>(v) : none;
    }
    // The list itself, to be worked through in place; null for a cell that holds no list.
    List* listIfAny() { return isList() ? &std::get<List>(v) : nullptr; }
    // Everything held, in order.
    List things() const {
        if (isList()) return std::get<List>(v);
        if (empty()) return {};
        return {isId() ? Thing(id()) : Thing(object())};
    }

    // An empty cell takes the thing; a list gets it appended; a single thing becomes the
    // list [old, new].
    void add(const Thing& t) {
        if (empty()) {
            *this = of(t);
        } else if (isList()) {
            std::get<List>(v).push_back(t);
        } else {
            List both = spareList();
            both.push_back(isId() ? Thing(id()) : Thing(object()));
            both.push_back(t);
            v = std::move(both);
        }
    }

    // Spare lists up to a quarter of those kept, made before play (at level entry) so that
    // the first lists of a level's play come from them.
    static void topUpSpareLists() {
        auto& spares = spareLists();
        while (spares.size() < SPARE_LISTS / 4) {
            spares.emplace_back();
            spares.back().reserve(LIST_ROOM);
        }
    }
    // An emptied list's room, kept for the next cell that becomes a list: critters parking
    // and waking at the live window's edge make and drop small lists all the time.
    static void giveBack(List&& list) {
        auto& spares = spareLists();
        if (spares.size() >= SPARE_LISTS) return;
        list.clear();
        spares.push_back(std::move(list));
    }

    // Takes out the thing's first occurrence: a list left empty empties the cell, a list left
    // with one member stays a list, and a single thing equal to it empties the cell. False
    // when the thing is not there.
    bool remove(const Thing& t) {
        if (isList()) {
            List& members = std::get<List>(v);
            auto at = std::find(members.begin(), members.end(), t);
            if (at == members.end()) return false;
            members.erase(at);
            if (members.empty()) {
                giveBack(std::move(members));
                v = std::monostate();
            }
            return true;
        }
        if (empty() || !(of(t) == *this)) return false;
        v = std::monostate();
        return true;
    }

    friend bool operator==(const MapCell& a, const MapCell& b) { return a.v == b.v; }
    friend bool operator<(const MapCell& a, const MapCell& b) { return a.v < b.v; }

  private:
    static constexpr size_t SPARE_LISTS = 64;
    static constexpr size_t LIST_ROOM = 8;
    std::variant<std::monostate, int, std::shared_ptr<Entity>, List> v;

    // Per thread, as levels may be built away from the game's thread.
    static std::vector<List>& spareLists() {
        thread_local std::vector<List> spares = [] {
            std::vector<List> made;
            made.reserve(SPARE_LISTS);
            return made;
        }();
        return spares;
    }
    static List spareList() {
        auto& spares = spareLists();
        List list;
        if (spares.empty()) {
            list.reserve(LIST_ROOM);
        } else {
            list = std::move(spares.back());
            spares.pop_back();
        }
        return list;
    }
};

inline std::ostream& operator<<(std::ostream& out, const MapCell& c) {
    if (c.isList()) return out << "list of " << c.list().size();
    if (c.isObject()) return out << "object";
    return out << c.id();
}
