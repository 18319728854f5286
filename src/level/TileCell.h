#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

class Entity;

// What one cell of a tile layer holds: nothing, a tile id, one world object, or a list of
// several (ids and objects). The live window adopts these cells as they are.
class TileCell {
  public:
    using Value = std::variant<int, std::shared_ptr<Entity>>;

    TileCell(int id = 0) { // NOLINT: a bare id is a cell
        if (id != 0) content = id;
    }
    TileCell(std::shared_ptr<Entity> object) { // NOLINT: so is a bare object
        if (object) content = std::move(object);
    }

    bool empty() const { return std::holds_alternative<std::monostate>(content); }
    // The id a cell holding one id holds; 0 for anything else.
    int id() const;
    // The object a cell holding one object holds; null for anything else.
    std::shared_ptr<Entity> object() const;
    bool isList() const { return std::holds_alternative<std::vector<Value>>(content); }
    // Everything in the cell, in order: none, one, or the list's members.
    std::vector<Value> values() const;
    // An empty cell takes the value, a single value becomes the list [old, new], a list
    // gets it appended.
    void add(Value value);

    bool operator==(const TileCell& other) const { return content == other.content; }
    bool operator<(const TileCell& other) const { return content < other.content; }

    // The cell as text that names what it holds rather than which object: "0", an id,
    // "Trap:1" for an object by class and kind, or a bracketed list.
    std::string toString() const;
    static std::string describe(const Value& value);
    // A grid of cells as text: a line a row, cells parted by blanks.
    static std::string gridText(const std::vector<std::vector<TileCell>>& grid);

  private:
    std::variant<std::monostate, int, std::shared_ptr<Entity>, std::vector<Value>> content;
};

inline std::ostream& operator<<(std::ostream& out, const TileCell& cell) {
    return out << cell.toString();
}
