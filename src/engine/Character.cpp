#include "engine/Character.h"

nlohmann::json Character::stats;
int Character::characterNumCount = 0;

bool Character::decodeStats() {
    stats = nlohmann::json::parse(statsData, nullptr, false);
    if (stats.is_discarded() || !stats.is_object()) {
        stats = nlohmann::json::object();
        return false;
    }
    return true;
}
