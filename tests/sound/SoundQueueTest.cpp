// The per-step queue: sums under the cap, group keys, empty members, delays, and its own
// random source.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "SoundStage.h"
#include "level/Map.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"

namespace {

struct Request {
    std::string key; // a name, or a group key with `choices`
    double volume = 1;
    int delay = 0;
    std::vector<std::string> choices; // empty: a plain request
    // The flag is needed because an empty list is a valid group request, so empty choices alone
    // cannot mark a plain one.
    bool group = false;
};
Request plain(std::string name, double volume = 1, int delay = 0) {
    return {std::move(name), volume, delay, {}, false};
}
// The delay is fixed at 0 because addRandom is called without one.
Request group(std::string key, std::vector<std::string> choices, double volume = 1) {
    return {std::move(key), volume, 0, std::move(choices), true};
}

// One world step: its requests, then the sums it plays.
struct Step {
    // The plays map is the complete expected content of the queue just before play, so a step that
    // should be silent has an empty map.
    std::vector<Request> requests;
    std::map<std::string, double> plays;
};

// Copying into a map leaves the order of the queue out of the comparison.
std::map<std::string, double> sums(const SoundQueue& q) {
    std::map<std::string, double> m;
    for (size_t i = 0; i < q.sounds.size(); ++i)
        m[q.sounds.at(i).name] = q.sounds.at(i).value;
    return m;
}

TEST(SoundQueue, EachStepPlaysItsNamesOnceAtTheirSums) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Groups here have at most one member, which makes the draw predictable. The cap refuses a
    // request once the sum has reached it but does not trim the sum: 0.6, 1.2, 1.8, then the
    // fourth 0.6 is ignored. A delay of d is heard d + 1 steps later, and a delayed request loses
    // its own volume and counts as 1, so 0.3 with delay 2 shows up as 1 three steps on.
    const std::vector<Case> cases = {
        {"two requests sum, a third is ignored",
         {{{plain("thud"), plain("thud"), plain("thud")}, {{"thud", 2}}}}},
        {"the cap is tested before the addition",
         {{{plain("thud", 0.6), plain("thud", 0.6), plain("thud", 0.6), plain("thud", 0.6)},
           {{"thud", 1.8}}}}},
        {"a large first request stands",
         {{{plain("star1", 10), plain("star1", 1)}, {{"star1", 10}}}}},
        {"a zero request lets the next one set the sum",
         {{{plain("thud", 0), plain("thud", 0.7)}, {{"thud", 0.7}}}}},
        {"a name left at zero is still played", {{{plain("thud", 0)}, {{"thud", 0}}}}},
        {"bad volumes count as zero",
         {{{plain("thud", -1), plain("thud", 0.5), plain("miss", nan), plain("miss", 0.25)},
           {{"thud", 0.5}, {"miss", 0.25}}}}},
        {"one key serves every list asked under it in a step",
         {{{group("voice", {"Kobold1"}, 0.5), group("voice", {"Orc1"}, 0.5)}, {{"Kobold1", 1}}},
          {{group("voice", {"Orc1"}, 0.5)}, {{"Orc1", 0.5}}}}},
        {"two keys and a plain request of one member share its sum",
         {{{group("slash", {"slash1"}, 0.5), group("stun", {"slash1"}, 0.5), plain("slash1", 0.25)},
           {{"slash1", 1.25}}}}},
        {"an empty member plays nothing and leaves the key free",
         {{{group("voice", {""}, 0.5), group("voice", {"Orc1"}, 0.5)},
           {{"", 0.5}, {"Orc1", 0.5}}}}},
        {"an empty list gives the empty name", {{{group("k", {}, 1)}, {{"", 1}}}}},
        {"a delay of 2 is heard three steps later at volume 1",
         {{{plain("echo", 0.3, 2)}, {}}, {{}, {}}, {{}, {}}, {{}, {{"echo", 1}}}, {{}, {}}}},
        {"a second delayed request restarts the countdown",
         {{{plain("echo", 0.3, 2)}, {}},
          {{plain("echo", 0.3, 2)}, {}},
          {{}, {}},
          {{}, {}},
          {{}, {{"echo", 1}}}}},
        {"a delayed name joins the sum of that step",
         {{{plain("echo", 1, 1)}, {}}, {{}, {}}, {{plain("echo", 0.25)}, {{"echo", 1.25}}}}},
        {"a negative delay is heard at the next step",
         {{{plain("echo", 1, -3)}, {}}, {{}, {{"echo", 1}}}, {{}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One queue lives through the steps of a case, because delays and freed group keys only
        // show across several plays.
        SoundQueue q;
        for (size_t s = 0; s < c.steps.size(); ++s) {
            for (const Request& r : c.steps[s].requests) {
                if (r.group)
                    q.addRandom(r.key, r.choices, r.volume);
                else
                    q.add(r.key, r.volume, r.delay);
            }
            // The sums have to be read before play, which empties them. Names whose delay ran out
            // were already put in by the previous play, so they are counted with this step's
            // requests.
            const auto got = sums(q);
            // Equal sizes together with the lookups below rule out extra names as well as missing
            // ones.
            ASSERT_EQ(got.size(), c.steps[s].plays.size()) << "step " << s;
            for (const auto& [name, sum] : c.steps[s].plays) {
                ASSERT_EQ(got.count(name), 1u) << "step " << s << ": " << name;
                EXPECT_NEAR(got.at(name), sum, 1e-12) << "step " << s << ": " << name;
            }
            q.play();
            // A group's choice lasts for one step only; if it stayed, the next request under that
            // key would repeat the old member.
            EXPECT_TRUE(q.groups.empty());
        }
    }
}

TEST(SoundQueue, ClearForgetsRequestsChoicesAndDelays) {
    SoundQueue q;
    q.add("thud");
    q.add("echo", 1, 1);
    q.addRandom("voice", {"Orc1"});
    q.clear();
    EXPECT_TRUE(q.sounds.empty());
    EXPECT_TRUE(q.groups.empty());
    EXPECT_TRUE(q.delays.empty());
    // The delayed "echo" would have come due within these two plays, so an empty queue afterwards
    // shows that its countdown is really gone.
    q.play();
    q.play();
    EXPECT_TRUE(q.sounds.empty());
}

TEST(SoundQueue, GroupDrawsTakeNothingFromTheSeededGenerators) {
    Map::random = Rng(777);
    Rng game(4242);
    // The copies are taken after seeding and stay untouched during the draws. If the queue drew
    // from the seeded map generator, its state would move away from the copy, and a replay from
    // the same seed would differ.
    Rng mapCopy = Map::random, gameCopy = game;
    SoundQueue q;
    std::set<std::string> heard;
    for (int step = 0; step < 1000; ++step) {
        q.addRandom("stoneDeath", SoundGroups::STONE_DEATHS);
        q.addRandom("laughter", SoundGroups::LAUGHTER, 0.5);
        // The drawn member has to be read here, since play forgets the choices.
        heard.insert(q.groups.get("stoneDeath"));
        q.play();
    }
    EXPECT_EQ(heard.size(), SoundGroups::STONE_DEATHS.size()) << "every member gets drawn";
    EXPECT_EQ(uint32_t(Map::random.r), uint32_t(mapCopy.r));
    // Both sides advance by one draw, so equal values mean the sequences continue alike and not
    // only that the stored state matches.
    EXPECT_EQ(Map::random.value(), mapCopy.value());
    EXPECT_EQ(game.value(), gameCopy.value());
}

// The tests above look at the queue by itself; this fixture adds the registry and the headless
// mixer, so the result can be seen on real channels.
class QueueOnTheMixer : public SoundStage {};

TEST_F(QueueOnTheMixer, PlayHandsEachSumToTheRegistryAndPlayRandomPlaysAtOnce) {
    add(level(1000), "thud", 0.5);
    add(level(1000), "Munch01");
    SoundQueue q;
    q.add("thud", 0.5);
    q.add("thud", 0.5);
    // A name nobody registered must take no channel, which is why the mixer counts only one sound
    // after play.
    q.add("unregistered");
    EXPECT_FALSE(channel("thud")) << "nothing before the step ends";
    q.play();
    ASSERT_TRUE(channel("thud"));
    EXPECT_DOUBLE_EQ(channel("thud")->volume(), 0.5) << "base 0.5 times the sum 1";
    EXPECT_EQ(SoundMixer::shared().playingCount(), 1);

    q.playRandom({"Munch01"});
    ASSERT_TRUE(channel("Munch01")) << "heard at once, outside the queue";
    EXPECT_TRUE(q.sounds.empty());
    // No frames run in this test, so the two 1000 ms sounds are still playing. With effects off
    // the queued request must not add a third.
    SoundManager::sfx = false;
    q.add("thud");
    q.play();
    EXPECT_EQ(SoundMixer::shared().playingCount(), 2) << "nothing plays with effects off";
}

} // namespace
