#include "engine/Item.h"

nlohmann::json Item::stats;
std::shared_ptr<std::vector<std::string>> Item::runeNames =
    std::make_shared<std::vector<std::string>>();

bool Item::decodeStats() {
    stats = nlohmann::json::parse(statsData, nullptr, false);
    if (stats.is_discarded() || !stats.is_object()) {
        stats = nlohmann::json::object();
        return false;
    }
    return true;
}

Item::Item(int name, int type, int level) : Entity(nullptr, true, false), type(type), level(level) {
    this->name = name;
    active = false;
    callMain = true;
}
