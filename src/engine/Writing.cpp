#include "engine/Writing.h"

std::vector<std::shared_ptr<Writing>> Writing::writings;
std::vector<std::vector<std::string>> Writing::story;

Writing::Writing(int mapX, int mapY, std::string text, int level, int index)
    : Entity(nullptr, false, false), text(std::move(text)), level(level), index(index) {
    this->mapX = mapX;
    this->mapY = mapY;
    ward = this->text == "elbereth";
}
