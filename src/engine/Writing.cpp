#include "engine/Writing.h"

#include <nlohmann/json.hpp>

#include "geom/Tile.h"
#include "runtime/Sprite.h"
#include "util/Rng.h"

std::vector<std::shared_ptr<Writing>> Writing::writings;
std::vector<std::vector<std::string>> Writing::story;
std::vector<std::vector<std::string>> Writing::storyCharCodes;
std::string Writing::elberethCode;

bool Writing::decodeStory() {
    story.clear();
    const nlohmann::json data = nlohmann::json::parse(storyData, nullptr, false);
    if (data.is_discarded() || !data.is_array()) return false;
    for (const nlohmann::json& lines : data) {
        story.emplace_back();
        if (!lines.is_array()) continue;
        for (const nlohmann::json& line : lines)
            if (line.is_string()) story.back().push_back(line.get<std::string>());
    }
    return true;
}

void Writing::createStoryCharCodes(Rng& random) {
    decodeStory();
    elberethCode.clear();
    elberethCode = getCode(random);
    storyCharCodes.clear();
    for (const std::vector<std::string>& lines : story) {
        storyCharCodes.emplace_back();
        for (const std::string& line : lines)
            storyCharCodes.back().push_back(getCode(random, line));
    }
}

std::string Writing::getCode(Rng& random, const std::string& str) {
    if (str == "elbereth" && !elberethCode.empty()) return elberethCode;
    std::string code;
    for (int i = 0; i < CHAR_TOTAL; ++i) {
        if (i) code += ',';
        code += std::to_string(CHAR_SHAPES[static_cast<size_t>(random.rangeInt(11))]);
    }
    return code;
}

std::shared_ptr<Writing> Writing::create(int mapX, int mapY, std::string text, int level,
                                         int index) {
    auto w = std::make_shared<Writing>(mapX, mapY, std::move(text), level, index);
    writings.push_back(w);
    return w;
}

// The glyphs are drawn into the level's background, not by the writing.
Writing::Writing(int mapX, int mapY, std::string text, int level, int index)
    : Entity(std::make_shared<Sprite>(), false, true), text(std::move(text)), level(level),
      index(index),
      rect((mapX - 1) * Tile::SCALE, mapY * Tile::SCALE, 3 * Tile::SCALE, Tile::SCALE) {
    this->mapX = mapX;
    this->mapY = mapY;
    if (this->text == "elbereth") name = ELBERETH;
    gfx->visible = false;
    callMain = true;
}
