// The sound table against its written form: every row's name, base volume and place, and
// the library sound each name plays. The expectations are written out by hand, row by row.
#include <gtest/gtest.h>

#include <set>

#include "sound/SoundGroups.h"
#include "sound/SoundManager.h"
#include "sound/SoundTable.h"

namespace {

// One hand-written row. Name and volume are compared with SoundTable::rows() by index, the asset
// with what SoundTable::assetClass returns for the name, so a new sound needs a row here at the
// same position as in the game's table, and the counts of 212 below raised with it.
struct Expected {
    const char* name;
    // Base volume, from 0.05 up to 1.5. The rows run in rising order of volume, and since position
    // is checked as well, a row moved in one table has to move in the other. The mushroom and
    // Cactuar rows lie above 1.
    double volume;
    // The library sound's name without a file extension. No single rule derives it from the
    // registered name: fury1 plays HorrorSound1 while horror1 plays HorrorSound01, and miracle
    // plays TeleportSound while teleport1 plays TeleportSound01. Within the first pair the zero is
    // the sole difference, so dropping it would name another row's sound.
    const char* asset;
};

// In the order of registration.
const Expected TABLE[] = {
    {"star1", 0.05, "StarSound1"},
    {"star2", 0.05, "StarSound2"},
    {"star3", 0.05, "StarSound3"},
    {"star4", 0.05, "StarSound4"},
    {"ping", 0.1, "PingSound"},
    {"arbalest", 0.1, "ArbalestSound"},
    {"bomb1", 0.1, "BombSound01"},
    {"bomb2", 0.1, "BombSound02"},
    {"bomb3", 0.1, "BombSound03"},
    {"floorStep1", 0.15, "FloorStepSound1"},
    {"floorStep2", 0.15, "FloorStepSound2"},
    {"ladderStep1", 0.15, "LadderStepSound1"},
    {"ladderStep2", 0.15, "LadderStepSound2"},
    {"search", 0.2, "SearchSound"},
    {"gunBlade1", 0.2, "GunbladeSound01"},
    {"gunBlade2", 0.2, "GunbladeSound02"},
    {"gunBlade3", 0.2, "GunbladeSound03"},
    {"teleport1", 0.2, "TeleportSound01"},
    {"teleport2", 0.2, "TeleportSound02"},
    {"teleport3", 0.2, "TeleportSound03"},
    {"batDeath1", 0.2, "BatDeathSound1"},
    {"batDeath2", 0.2, "BatDeathSound2"},
    {"batDeath3", 0.2, "BatDeathSound3"},
    {"batDeath4", 0.2, "BatDeathSound4"},
    {"gateOpen", 0.2, "GateOpenSound"},
    {"gateShut", 0.2, "GateShutSound"},
    {"gateUnlock", 0.2, "GateUnlockSound"},
    {"gatePry1", 0.2, "GatePrySound1"},
    {"gatePry2", 0.2, "GatePrySound2"},
    {"gatePry3", 0.2, "GatePrySound3"},
    {"gatePry4", 0.2, "GatePrySound4"},
    {"ratDeath1", 0.2, "RatDeathSound1"},
    {"ratDeath2", 0.2, "RatDeathSound2"},
    {"ratDeath3", 0.2, "RatDeathSound3"},
    {"ratDeath4", 0.2, "RatDeathSound4"},
    {"spiderDeath1", 0.2, "SpiderDeathSound1"},
    {"spiderDeath2", 0.2, "SpiderDeathSound2"},
    {"spiderDeath3", 0.2, "SpiderDeathSound3"},
    {"spiderDeath4", 0.2, "SpiderDeathSound4"},
    {"Nymph1", 0.2, "NymphSound01"},
    {"Nymph2", 0.2, "NymphSound02"},
    {"Nymph3", 0.2, "NymphSound03"},
    {"trapDisarm", 0.3, "TrapDisarmSound"},
    {"pickUp", 0.3, "PickUpSound"},
    {"slash1", 0.3, "SlashSound1"},
    {"slash2", 0.3, "SlashSound2"},
    {"chestOpen", 0.4, "ChestOpenSound"},
    {"chaosWallMoving", 0.4, "ChaosWallMovingSound"},
    {"chaosWallReady", 0.4, "ChaosWallReadySound"},
    {"chaosWallStop", 0.4, "ChaosWallStopSound"},
    {"stoneDeath1", 0.4, "StoneDeathSound1"},
    {"stoneDeath2", 0.4, "StoneDeathSound2"},
    {"stoneDeath3", 0.4, "StoneDeathSound3"},
    {"stoneDeath4", 0.4, "StoneDeathSound4"},
    {"horror1", 0.4, "HorrorSound01"},
    {"horror2", 0.4, "HorrorSound02"},
    {"horror3", 0.4, "HorrorSound03"},
    {"horror4", 0.4, "HorrorSound04"},
    {"horror5", 0.4, "HorrorSound05"},
    {"horror6", 0.4, "HorrorSound06"},
    {"fury1", 0.4, "HorrorSound1"},
    {"fury2", 0.4, "HorrorSound2"},
    {"fury3", 0.4, "HorrorSound3"},
    {"fury4", 0.4, "HorrorSound4"},
    {"fury5", 0.4, "HorrorSound5"},
    {"fury6", 0.4, "HorrorSound6"},
    {"Banshee1", 0.4, "BansheeSound01"},
    {"Banshee2", 0.4, "BansheeSound02"},
    {"Banshee3", 0.4, "BansheeSound03"},
    {"Drow1", 0.4, "DrowSound01"},
    {"Drow2", 0.4, "DrowSound02"},
    {"Drow3", 0.4, "DrowSound03"},
    {"Drow4", 0.4, "DrowSound04"},
    {"Gnoll1", 0.4, "GnollSound01"},
    {"Gnoll2", 0.4, "GnollSound02"},
    {"Gnoll3", 0.4, "GnollSound03"},
    {"Goblin1", 0.4, "GoblinSound01"},
    {"Goblin2", 0.4, "GoblinSound02"},
    {"Goblin3", 0.4, "GoblinSound03"},
    {"Golem1", 0.4, "GolemSound01"},
    {"Golem2", 0.4, "GolemSound02"},
    {"Golem3", 0.4, "GolemSound03"},
    {"Kobold1", 0.4, "KoboldSound01"},
    {"Kobold2", 0.4, "KoboldSound02"},
    {"Kobold3", 0.4, "KoboldSound03"},
    {"Gorgon1", 0.4, "GorgonSound01"},
    {"Gorgon2", 0.4, "GorgonSound02"},
    {"Gorgon3", 0.4, "GorgonSound03"},
    {"Mindflayer1", 0.4, "MindflayerSound01"},
    {"Mindflayer2", 0.4, "MindflayerSound02"},
    {"Mindflayer3", 0.4, "MindflayerSound03"},
    {"Naga1", 0.4, "NagaSound01"},
    {"Naga2", 0.4, "NagaSound02"},
    {"Naga3", 0.4, "NagaSound03"},
    {"Orc1", 0.4, "OrcSound01"},
    {"Orc2", 0.4, "OrcSound02"},
    {"Orc3", 0.4, "OrcSound03"},
    {"Rakshasa1", 0.4, "RakshasaSound01"},
    {"Rakshasa2", 0.4, "RakshasaSound02"},
    {"Rakshasa3", 0.4, "RakshasaSound03"},
    {"Troll1", 0.4, "TrollSound01"},
    {"Troll2", 0.4, "TrollSound02"},
    {"Troll3", 0.4, "TrollSound03"},
    {"UmberHulk1", 0.4, "UmberHulkSound01"},
    {"UmberHulk2", 0.4, "UmberHulkSound02"},
    {"UmberHulk3", 0.4, "UmberHulkSound03"},
    {"Vampire1", 0.4, "VampireSound01"},
    {"Vampire2", 0.4, "VampireSound02"},
    {"Vampire3", 0.4, "VampireSound03"},
    {"Werewolf1", 0.4, "WerewolfSound01"},
    {"Werewolf2", 0.4, "WerewolfSound02"},
    {"Werewolf3", 0.4, "WerewolfSound03"},
    {"Wraith1", 0.4, "WraithSound01"},
    {"Wraith2", 0.4, "WraithSound02"},
    {"Wraith3", 0.4, "WraithSound03"},
    {"MimicTransform1", 0.4, "MimicTransformSound01"},
    {"MimicTransform2", 0.4, "MimicTransformSound02"},
    {"overworldMusic", 0.4, "OverworldMusicSound"},
    {"thud", 0.5, "ThudSound"},
    {"arquebus1", 0.5, "ArquebusSound01"},
    {"arquebus2", 0.5, "ArquebusSound02"},
    {"arquebus3", 0.5, "ArquebusSound03"},
    {"lightning1", 0.5, "LightningShortSound01"},
    {"lightning2", 0.5, "LightningShortSound02"},
    {"lightning3", 0.5, "LightningShortSound03"},
    {"lightning4", 0.5, "LightningShortSound04"},
    {"pierce1", 0.5, "PierceSound1"},
    {"pierce2", 0.5, "PierceSound2"},
    {"Balrog1", 0.5, "BalrogSound1"},
    {"Balrog2", 0.5, "BalrogSound2"},
    {"Balrog3", 0.5, "BalrogSound3"},
    {"BalrogLaugh1", 0.5, "BalrogRunningSound01"},
    {"BalrogLaugh2", 0.5, "BalrogRunningSound02"},
    {"BalrogLaugh3", 0.5, "BalrogRunningSound03"},
    {"BalrogLaugh4", 0.5, "BalrogRunningSound04"},
    {"BalrogLaugh5", 0.5, "BalrogRunningSound05"},
    {"jump", 0.6, "JumpSound"},
    {"step", 0.6, "StepsSound"},
    {"miss", 0.6, "MissSound"},
    {"kill", 0.6, "KillSound"},
    {"hit", 0.6, "HitSound"},
    {"cogDeath1", 0.6, "CogDeathSound1"},
    {"cogDeath2", 0.6, "CogDeathSound2"},
    {"cogDeath3", 0.6, "CogDeathSound3"},
    {"cogDeath4", 0.6, "CogDeathSound4"},
    {"quickening3", 0.6, "QuickeningSound3"},
    {"Mimic1", 0.6, "MimicVocalisationSound001"},
    {"Mimic2", 0.6, "MimicVocalisationSound002"},
    {"Mimic3", 0.6, "MimicVocalisationSound003"},
    {"click", 0.7, "ClickSound"},
    {"bloodHit1", 0.7, "BloodHitSound1"},
    {"bloodHit2", 0.7, "BloodHitSound2"},
    {"bloodHit3", 0.7, "BloodHitSound3"},
    {"bloodHit4", 0.7, "BloodHitSound4"},
    {"stoneHit1", 0.7, "StoneHitSound1"},
    {"stoneHit2", 0.7, "StoneHitSound2"},
    {"stoneHit3", 0.7, "StoneHitSound3"},
    {"stoneHit4", 0.7, "StoneHitSound4"},
    {"cavesMusic", 0.7, "CavesMusicSound"},
    {"sleepMusic", 0.7, "SleepMusicSound"},
    {"bowShoot", 0.8, "BowShootSound"},
    {"throw", 0.8, "ThrowSound"},
    {"runeHit", 0.8, "RuneHitSound"},
    {"miracle", 0.8, "TeleportSound"},
    {"boneHit1", 0.8, "BoneHitSound1"},
    {"boneHit2", 0.8, "BoneHitSound2"},
    {"boneHit3", 0.8, "BoneHitSound3"},
    {"boneHit4", 0.8, "BoneHitSound4"},
    {"healStoneHit1", 0.8, "HealStoneHitSound1"},
    {"healStoneHit2", 0.8, "HealStoneHitSound2"},
    {"healStoneHit3", 0.8, "HealStoneHitSound3"},
    {"healStoneHit4", 0.8, "HealStoneHitSound4"},
    {"portalClose", 0.8, "PortalCloseSound"},
    {"portalOpen", 0.8, "PortalOpenSound"},
    {"quickening1", 0.8, "QuickeningSound1"},
    {"quickening2", 0.8, "QuickeningSound2"},
    {"rogueDeath", 1, "RogueDeathSound"},
    {"BalrogDeath1", 1, "BalrogDeathSound01"},
    {"BalrogDeath2", 1, "BalrogDeathSound02"},
    {"BalrogDeath3", 1, "BalrogDeathSound03"},
    {"Munch01", 1, "MunchSound01"},
    {"Munch02", 1, "MunchSound02"},
    {"Munch03", 1, "MunchSound03"},
    {"Polymorph", 1, "PolymorphSound"},
    {"Prayer01", 1, "PrayerSound01"},
    {"Prayer02", 1, "PrayerSound02"},
    {"Prayer03", 1, "PrayerSound03"},
    {"Scream01", 1, "ScreamSound01"},
    {"Scream02", 1, "ScreamSound02"},
    {"Scream03", 1, "ScreamSound03"},
    {"Scream04", 1, "ScreamSound04"},
    {"Scream05", 1, "ScreamSound05"},
    {"Scream06", 1, "ScreamSound06"},
    {"Scream07", 1, "ScreamSound07"},
    {"Scream08", 1, "ScreamSound08"},
    {"Scream09", 1, "ScreamSound09"},
    {"Swallow01", 1, "SwallowSound01"},
    {"Swallow02", 1, "SwallowSound02"},
    {"Swallow03", 1, "SwallowSound03"},
    {"stun1", 1, "StunSound1"},
    {"stun2", 1, "StunSound2"},
    {"stun3", 1, "StunSound3"},
    {"introMusic", 1, "IntroMusicSound"},
    {"dungeonsMusic", 1, "DungeonsMusicSound"},
    {"sewersMusic", 1, "SewersMusicSound"},
    {"chaosMusic", 1, "ChaosMusicSound"},
    {"underworldMusic1", 1, "UnderworldMusicSound1"},
    {"underworldMusic2", 1, "UnderworldMusicSound2"},
    {"mushroom", 1.5, "MushroomTrapSound"},
    {"Cactuar1", 1.5, "CactuarSound01"},
    {"Cactuar2", 1.5, "CactuarSound02"},
    {"Cactuar3", 1.5, "CactuarSound03"},
};

// Compares by index instead of looking names up, so two swapped rows fail even when both are
// otherwise right. Swapping star1 and star2, for instance, gives name failures at rows 0 and 1 and
// none for volume, as both are 0.05.
TEST(SoundTable, EveryRowInItsPlaceWithItsBaseVolume) {
    const auto& rows = SoundTable::rows();
    // Both counts are asserted before the loop because it runs to rows.size() but also indexes
    // TABLE: with 213 rows against 212 expected ones, the last pass would read past the end of
    // TABLE. ASSERT leaves the test at once, where EXPECT would go on into the loop.
    ASSERT_EQ(rows.size(), 212u);
    ASSERT_EQ(std::size(TABLE), 212u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(TABLE[i].name);
        // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses,
        // and equal literals in two source files need not share one.
        EXPECT_STREQ(rows[i].name, TABLE[i].name) << "row " << i;
        // Allows a difference of a few units in the last place, so a volume that was computed need
        // not match bit for bit, while a real change such as 0.15 to 0.2 fails.
        EXPECT_DOUBLE_EQ(rows[i].volume, TABLE[i].volume) << "row " << i;
    }
}

// Looks each name up through assetClass and gathers names and assets in sets, which drop
// duplicates. The set sizes then tell whether the hand-written table itself repeats anything;
// together with the row-by-row test above, uniqueness carries over to the registered names.
TEST(SoundTable, EachNamePlaysItsOwnLibrarySound) {
    std::set<std::string> names, assets;
    for (const Expected& e : TABLE) {
        EXPECT_EQ(SoundTable::assetClass(e.name), e.asset) << e.name;
        names.insert(e.name);
        assets.insert(e.asset);
    }
    EXPECT_EQ(names.size(), 212u) << "a name registered twice";
    // If fury1 were pointed at HorrorSound01 both here and in the game, the lookup above would
    // pass, but horror1 already has that sound, so the set would hold 211.
    EXPECT_EQ(assets.size(), 212u) << "two names share a sound";
}

// Checks that names written as plain strings in other lists exist in the table. The reference set
// is built from TABLE and not from SoundTable::rows(), so this test stands on the first one: if
// the two tables differ, its result speaks for TABLE alone.
TEST(SoundTable, GroupMembersAndTracksAreRegisteredNames) {
    std::set<std::string> names;
    for (const Expected& e : TABLE)
        names.insert(e.name);
    // Pointers, so the lists are examined in place without copying. The collection is written by
    // hand: a group added to SoundGroups is checked here once its address is added.
    const std::vector<const SoundGroups::List*> lists = {
        &SoundGroups::BLOOD_HITS,    &SoundGroups::BONE_HITS,
        &SoundGroups::STONE_HITS,    &SoundGroups::HEAL_STONE_HITS,
        &SoundGroups::SLASHES,       &SoundGroups::STUNS,
        &SoundGroups::STARS,         &SoundGroups::BOMBS,
        &SoundGroups::QUICKENINGS,   &SoundGroups::GUN_BLADES,
        &SoundGroups::ARQUEBUSES,    &SoundGroups::LIGHTNINGS,
        &SoundGroups::STONE_DEATHS,  &SoundGroups::TELEPORTS,
        &SoundGroups::GATE_PRIES,    &SoundGroups::HORROR_VOICES,
        &SoundGroups::FURY_VOICES,   &SoundGroups::LAUGHTER,
        &SoundGroups::BALROG_DEATHS, &SoundGroups::MIMIC_TRANSFORMS,
        &SoundGroups::COG_DEATHS,    &SoundGroups::SPIDER_DEATHS,
        &SoundGroups::RAT_DEATHS,    &SoundGroups::BAT_DEATHS,
        &SoundGroups::MUNCHES,       &SoundGroups::SWALLOWS,
        &SoundGroups::PRAYERS,       &SoundGroups::SCREAMS};
    for (const auto* list : lists) {
        // An empty list would go through the inner loop without one check and pass, so emptiness
        // is tested separately.
        EXPECT_FALSE(list->empty());
        for (const auto& n : *list)
            EXPECT_TRUE(names.count(n)) << n;
    }
    // Addresses are compared, so hits must return a reference to the group itself; a copy with
    // equal names would fail. The index picks the group: 0 blood, 1 bone, 2 stone.
    EXPECT_EQ(&SoundGroups::hits(0), &SoundGroups::BLOOD_HITS);
    EXPECT_EQ(&SoundGroups::hits(1), &SoundGroups::BONE_HITS);
    EXPECT_EQ(&SoundGroups::hits(2), &SoundGroups::STONE_HITS);
    // The index after the three groups yields an empty list, not a default group. HEAL_STONE_HITS
    // is not returned for any index tried here.
    EXPECT_TRUE(SoundGroups::hits(3).empty());
    // The two lists must stay equally long, so a track added to one needs an entry in the other.
    // This line checks the lengths and the loop below the registration of MUSIC_NAMES; the
    // contents of TRACK_NAMES are not looked at.
    ASSERT_EQ(SoundManager::MUSIC_NAMES.size(), SoundManager::TRACK_NAMES.size());
    for (const auto& n : SoundManager::MUSIC_NAMES)
        EXPECT_TRUE(names.count(n)) << n;
}

} // namespace
