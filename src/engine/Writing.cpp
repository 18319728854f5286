/*
 * Turns the embedded story lines into wall writings that can be seen and read.
 * createStoryCharCodes has to run before renderWritings, because glyphs are looked up by level and
 * index in the codes it draws, and a writing without a code is skipped. The static writings list
 * feeds the drawing, while main handles one writing per call: it compares the player's collider
 * with the writing's rectangle, prints the text on a press of up and scares monsters for an
 * elbereth line.
 */
#include "engine/Writing.h"

#include <nlohmann/json.hpp>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "gfx/WritingBlit.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "util/Rng.h"
#include "util/Split.h"

std::vector<std::shared_ptr<Writing>> Writing::writings;
std::vector<std::vector<std::string>> Writing::story;
std::vector<std::vector<std::string>> Writing::storyCharCodes;
std::string Writing::elberethCode;

bool Writing::decodeStory() {
    story.clear();
    // The false argument turns parse exceptions off, so broken text comes back as a discarded
    // value.
    const nlohmann::json data = nlohmann::json::parse(storyData, nullptr, false);
    if (data.is_discarded() || !data.is_array()) return false;
    for (const nlohmann::json& lines : data) {
        story.emplace_back();
        // The level's slot is added before this check, so an entry that is not a list still keeps
        // later levels at their own index.
        if (!lines.is_array()) continue;
        for (const nlohmann::json& line : lines)
            if (line.is_string()) story.back().push_back(line.get<std::string>());
    }
    return true;
}

void Writing::createStoryCharCodes(Rng& random) {
    decodeStory();
    elberethCode.clear();
    // Drawn before the loop so that each "elbereth" line finds it filled and reuses it without
    // another draw.
    elberethCode = getCode(random);
    storyCharCodes.clear();
    for (const std::vector<std::string>& lines : story) {
        storyCharCodes.emplace_back();
        for (const std::string& line : lines)
            storyCharCodes.back().push_back(getCode(random, line));
    }
}

// Joins CHAR_TOTAL randomly picked shapes with commas: picks 0, 2 and 10 would begin the code with
// "15,7,9".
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
    // The parameter has been moved from by now, so the member is the one to compare.
    if (this->text == "elbereth") name = ELBERETH;
    gfx->visible = false;
    callMain = true;
}

std::vector<int> Writing::glyphs() const {
    std::vector<int> values;
    if (level < 0 || level >= int(storyCharCodes.size())) return values;
    const auto& codes = storyCharCodes[static_cast<size_t>(level)];
    if (index < 0 || index >= int(codes.size())) return values;
    for (const std::string& value : splitAt(codes[static_cast<size_t>(index)], ','))
        values.push_back(std::atoi(value.c_str()));
    return values;
}

// Under first, so the over strokes sit on top of the shading.
void Writing::renderWritings() {
    Renderer* renderer = Game::renderer.get();
    if (!renderer || !renderer->backBitmapData) return;
    for (const auto& writing : writings) {
        std::vector<int> values = writing->glyphs();
        if (values.empty()) continue;
        for (WritingBlit* blit :
             {renderer->redWritingUnderBlit.get(), renderer->redWritingOverBlit.get()}) {
            if (!blit) continue;
            // The two blits are shared by all writings, so glyphs and position must be set anew
            // before each render.
            blit->chars = values;
            blit->x = int(writing->rect.x) + 1;
            blit->y = int(writing->rect.y);
            blit->render(*renderer->backBitmapData);
        }
    }
}

void Writing::main() {
    const auto player = game ? game->player : nullptr;
    if (!player || !player->collider) return;
    if (player->actions & Collider::UP)
        readOn(*player->collider);
    else
        read = false;
    if (name == ELBERETH && player->collider->intersects(rect)) ward();
}

// Holding up prints once, since read stays set until main sees up released. firstReading is not
// cleared along with it, so a later press prints again but frightens no further monster.
void Writing::readOn(const Rectangle& reader) {
    if (read || !reader.intersects(rect)) return;
    print("\"" + text + "\"");
    read = true;
    if (firstReading) return;
    firstReading = true;
    if (name == ELBERETH) frightenOneMonster();
}

void Writing::frightenOneMonster() {
    const auto& monsters = Brain::monsterCharacters;
    if (monsters.empty() || !game) return;
    const auto victim =
        monsters[static_cast<size_t>(game->random.rangeInt(double(monsters.size())))];
    if (victim)
        std::make_shared<Effect>(Effect::FEAR, game->player->level, Effect::EATEN)->apply(victim);
}

// Every attacker of the level turns tail, however far from the writing it stands.
void Writing::ward() {
    for (const auto& monster : Brain::monsterCharacters) {
        Brain* brain = monster ? monster->brain.get() : nullptr;
        if (!brain || brain->state != Brain::ATTACK) continue;
        // The target is held weakly; a monster whose target is gone is left as it is.
        if (auto target = brain->target.lock()) brain->flee(target);
    }
}
