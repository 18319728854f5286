// The character record: the elements written (against a golden text), read back by the level
// content, damaged records read with trace lines, and the sounds movement and drawing play.
//
// Regenerate the golden text after an intended change of the record:
//   VESSAMINE_REGENERATE=1 ./build/release/tests/test_engine --gtest_filter='CharacterRecord.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "engine/Effect.h"
#include "engine/Monster.h"
#include "level/Content.h"
#include "runtime/Amf3Value.h"
#include "sound/SoundTable.h"

namespace {

const std::string GOLDEN = std::string(VESSAMINE_TEST_DATA) + "/character_records.xml";

class CharacterRecord : public CharacterWorld {
  protected:
    std::vector<std::string> traces;

    void SetUp() override {
        CharacterWorld::SetUp();
        Game::trace = [this](const std::string& s) { traces.push_back(s); };
    }

    std::shared_ptr<Body> character(int race, int type, int level, int rank = Character::NORMAL) {
        auto c =
            std::make_shared<Body>(game->library->getCharacterGfx(race), 40, 48, race, type, level);
        c->rank = rank;
        return c;
    }
    static std::shared_ptr<Effect> effect(int name, int level, int source, int count) {
        auto e = std::make_shared<Effect>(name, level, source);
        e->count = count;
        return e;
    }
    static std::string text(const Amf3Value& record) {
        std::ostringstream out;
        record.xml().print(out, "", pugi::format_raw);
        return out.str();
    }
    // The level content's reading of one record.
    static std::shared_ptr<Monster> readBack(const Amf3Value& record) {
        return std::dynamic_pointer_cast<Monster>(Content::XMLToEntity(2, 3, record));
    }
    static Amf3Value parse(const std::string& xml) {
        bool ok = false;
        Amf3Value v = Amf3Value::parseXml(xml, &ok);
        EXPECT_TRUE(ok) << xml;
        return v;
    }
};

TEST_F(CharacterRecord, ElementsMatchTheGoldenText) {
    std::vector<std::shared_ptr<Body>> written;
    // a bare monster: the six attributes and nothing else
    written.push_back(character(Character::ORC, Character::MONSTER, 3));
    // a champion keeps its name; a quest victim says so
    auto champion = character(Character::GOBLIN, Character::MONSTER, 7, Character::CHAMPION);
    champion->uniqueNameStr = "Snaggletooth";
    champion->characterNum = 41;
    champion->questVictim = true;
    written.push_back(champion);
    // the rogue's effects in list order, the armour's left out
    auto rogue = character(Character::ROGUE, Character::PLAYER, 5);
    rogue->effects = {effect(Effect::BLEED, 2, Effect::WEAPON, 37),
                      effect(Effect::LIGHT, 3, Effect::ARMOUR, 0),
                      effect(Effect::HASTE, 1, Effect::EATEN, 250),
                      effect(Effect::THORNS, 4, Effect::THROWN, 12)};
    written.push_back(rogue);
    auto minion = character(Character::SKELETON, Character::MINION, 20);
    minion->effects = {effect(Effect::PROTECTION, 6, Effect::ARMOUR, 0)};
    written.push_back(minion);

    std::string lines;
    for (const auto& c : written)
        lines += text(c->toXML()) + "\n";

    if (const char* regen = std::getenv("VESSAMINE_REGENERATE"); regen && *regen == '1') {
        std::ofstream(GOLDEN) << lines;
        GTEST_SKIP() << "wrote " << GOLDEN;
    }
    std::ifstream in(GOLDEN);
    ASSERT_TRUE(in) << GOLDEN << " is missing: run with VESSAMINE_REGENERATE=1";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(lines, golden.str());
}

TEST_F(CharacterRecord, AttributesComeInTheirOrder) {
    auto orc = character(Character::ORC, Character::MONSTER, 3);
    orc->uniqueNameStr = "Gruk";
    std::vector<std::string> names;
    const Amf3Value record = orc->toXML(); // holds the document the names live in
    for (const auto& a : record.xml().attributes())
        names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"characterNum", "name", "type", "level", "rank",
                                               "questVictim", "uniqueNameStr"}));
}

TEST_F(CharacterRecord, AMonsterComesBackAsItWasWritten) {
    auto champion = character(Character::GNOLL, Character::MONSTER, 9, Character::CHAMPION);
    champion->uniqueNameStr = "Mawbreaker";
    champion->characterNum = 12;
    champion->questVictim = true;
    auto back = readBack(champion->toXML());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, Character::GNOLL);
    EXPECT_EQ(back->level, 9);
    EXPECT_EQ(back->rank, Character::CHAMPION);
    EXPECT_EQ(back->characterNum, 12);
    EXPECT_TRUE(back->questVictim);
    EXPECT_EQ(back->uniqueNameStr, "Mawbreaker");
    EXPECT_TRUE(traces.empty());
}

// A damaged record gives its monster when its race and type can be read, with a trace line
// for each fault; otherwise it is skipped with one.
TEST_F(CharacterRecord, DamagedRecordsAreClampedOrDefaultedWithATrace) {
    struct Case {
        const char* xml;
        bool made;
        int race, level, rank, characterNum;
        bool questVictim;
        size_t traceLines;
    };
    const Case cases[] = {
        {R"(<character characterNum="3" name="4" type="2" level="5" rank="1" questVictim="false"/>)",
         true, 4, 5, 1, 3, false, 0},
        // a race, type or number the record cannot be read by: skipped, with its trace
        {R"(<character name="99" type="2" level="5"/>)", false, 0, 0, 0, 0, false, 1},
        {R"(<character name="-4" type="2" level="50" rank="7"/>)", false, 0, 0, 0, 0, false, 1},
        {R"(<character name="orc" type="2" level="2.5" rank="x" characterNum=""/>)", false, 0, 0, 0,
         0, false, 1},
        {R"(<character name="3" type="77" level="1" questVictim="yes"/>)", false, 0, 0, 0, 0, false,
         1},
        {R"(<character name="3" type="oops" questVictim="true"/>)", false, 0, 0, 0, 0, false, 1},
        // levels and ranks out of range are clamped, a bad flag defaulted, each traced
        // (a level below the plan's -1 is clamped there, where the stats take it as it is)
        {R"(<character name="3" type="2" level="-2" rank="-1"/>)", true, 3, -1, 0, -1, false, 2},
        {R"(<character name="3" type="2" level="50" rank="7" questVictim="yes"/>)", true, 3, 20, 2,
         -1, false, 3},
        // other types are not the level content's to make
        {R"(<character name="3" type="1" level="1"/>)", false, 0, 0, 0, 0, false, 0},
        {R"(<character name="3" type="4" level="1"/>)", false, 0, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        traces.clear();
        auto back = readBack(parse(c.xml));
        ASSERT_EQ(back != nullptr, c.made) << c.xml;
        EXPECT_EQ(traces.size(), c.traceLines)
            << c.xml << " " << (traces.empty() ? "" : traces.back());
        if (!back) continue;
        EXPECT_EQ(back->name, c.race) << c.xml;
        EXPECT_EQ(back->level, c.level) << c.xml;
        EXPECT_EQ(back->rank, c.rank) << c.xml;
        EXPECT_EQ(back->characterNum, c.characterNum) << c.xml;
        EXPECT_EQ(back->questVictim, c.questVictim) << c.xml;
    }
}

// Every name the movement and drawing ask for is one the sound table registers.
TEST(CharacterSounds, EveryNamePlayedIsRegistered) {
    std::vector<std::string> played = {"jump"};
    for (const auto& kind : Character::STEP_SOUNDS)
        played.insert(played.end(), kind.begin(), kind.end());
    // the landing of a stomp
    played.insert(played.end(), Character::SMITE_SOUNDS.begin(), Character::SMITE_SOUNDS.end());
    const auto& rows = SoundTable::rows();
    for (const auto& name : played)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SoundTable::Row& r) {
            return name == r.name;
        })) << name;
}

} // namespace
