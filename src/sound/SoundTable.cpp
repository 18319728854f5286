/*
 * Gives each sound name its base volume and works out the asset class that its WAV file is named
 * after. The volume table is built once and read in order by the loader, which asks for the class
 * of each name and whether it is music. Class names come from rules and not from the table:
 * whole-name exceptions first, then numbered families, then a general pattern. Music is recognised
 * by spelling alone. The lookups only read constant data, so the loader can call them from its
 * parallel decoding.
 */
#include "sound/SoundTable.h"

#include <cctype>
#include <initializer_list>
#include <map>

namespace {

// One group of the table: names of one base volume, in their order.
void group(std::vector<SoundTable::Row>& table, double volume,
           std::initializer_list<const char*> names) {
    for (const char* n : names)
        table.push_back({n, volume});
}

// The order of groups and names is the order in which loadSounds takes in and reports sounds. A
// name belongs in one group only, as a second row would be loaded and counted again.
std::vector<SoundTable::Row> build() {
    std::vector<SoundTable::Row> table;
    group(table, 0.05, {"star1", "star2", "star3", "star4"});
    group(table, 0.1, {"ping", "arbalest", "bomb1", "bomb2", "bomb3"});
    group(table, 0.15, {"floorStep1", "floorStep2", "ladderStep1", "ladderStep2"});
    // A numbered name without an entry in FAMILIES follows the general pattern, so gatePry1 needs
    // a file for GatePrySound1.
    group(table, 0.2,
          {"search",       "gunBlade1",    "gunBlade2", "gunBlade3", "teleport1",    "teleport2",
           "teleport3",    "batDeath1",    "batDeath2", "batDeath3", "batDeath4",    "gateOpen",
           "gateShut",     "gateUnlock",   "gatePry1",  "gatePry2",  "gatePry3",     "gatePry4",
           "ratDeath1",    "ratDeath2",    "ratDeath3", "ratDeath4", "spiderDeath1", "spiderDeath2",
           "spiderDeath3", "spiderDeath4", "Nymph1",    "Nymph2",    "Nymph3"});
    group(table, 0.3, {"trapDisarm", "pickUp", "slash1", "slash2"});
    // Tracks sit among the effects of equal volume, as overworldMusic does here; isMusic tells
    // them apart, not their group.
    group(table, 0.4,
          {"chestOpen",
           "chaosWallMoving",
           "chaosWallReady",
           "chaosWallStop",
           "stoneDeath1",
           "stoneDeath2",
           "stoneDeath3",
           "stoneDeath4",
           "horror1",
           "horror2",
           "horror3",
           "horror4",
           "horror5",
           "horror6",
           "fury1",
           "fury2",
           "fury3",
           "fury4",
           "fury5",
           "fury6",
           "Banshee1",
           "Banshee2",
           "Banshee3",
           "Drow1",
           "Drow2",
           "Drow3",
           "Drow4",
           "Gnoll1",
           "Gnoll2",
           "Gnoll3",
           "Goblin1",
           "Goblin2",
           "Goblin3",
           "Golem1",
           "Golem2",
           "Golem3",
           "Kobold1",
           "Kobold2",
           "Kobold3",
           "Gorgon1",
           "Gorgon2",
           "Gorgon3",
           "Mindflayer1",
           "Mindflayer2",
           "Mindflayer3",
           "Naga1",
           "Naga2",
           "Naga3",
           "Orc1",
           "Orc2",
           "Orc3",
           "Rakshasa1",
           "Rakshasa2",
           "Rakshasa3",
           "Troll1",
           "Troll2",
           "Troll3",
           "UmberHulk1",
           "UmberHulk2",
           "UmberHulk3",
           "Vampire1",
           "Vampire2",
           "Vampire3",
           "Werewolf1",
           "Werewolf2",
           "Werewolf3",
           "Wraith1",
           "Wraith2",
           "Wraith3",
           "MimicTransform1",
           "MimicTransform2",
           "overworldMusic"});
    group(table, 0.5,
          {"thud", "arquebus1", "arquebus2", "arquebus3", "lightning1", "lightning2", "lightning3",
           "lightning4", "pierce1", "pierce2", "Balrog1", "Balrog2", "Balrog3", "BalrogLaugh1",
           "BalrogLaugh2", "BalrogLaugh3", "BalrogLaugh4", "BalrogLaugh5"});
    // Members of one numbered set may differ in volume: quickening3 is here at 0.6, quickening1
    // and quickening2 are at 0.8.
    group(table, 0.6,
          {"jump", "step", "miss", "kill", "hit", "cogDeath1", "cogDeath2", "cogDeath3",
           "cogDeath4", "quickening3", "Mimic1", "Mimic2", "Mimic3"});
    // For a track this is also the level a fade-in climbs to, so cavesMusic stops rising at 0.7.
    group(table, 0.7,
          {"click", "bloodHit1", "bloodHit2", "bloodHit3", "bloodHit4", "stoneHit1", "stoneHit2",
           "stoneHit3", "stoneHit4", "cavesMusic", "sleepMusic"});
    group(table, 0.8,
          {"bowShoot", "throw", "runeHit", "miracle", "boneHit1", "boneHit2", "boneHit3",
           "boneHit4", "healStoneHit1", "healStoneHit2", "healStoneHit3", "healStoneHit4",
           "portalClose", "portalOpen", "quickening1", "quickening2"});
    // Numbers already padded in the name are kept as written by the general pattern: Munch01 gives
    // MunchSound01.
    group(table, 1, {"rogueDeath",  "BalrogDeath1", "BalrogDeath2",     "BalrogDeath3",
                     "Munch01",     "Munch02",      "Munch03",          "Polymorph",
                     "Prayer01",    "Prayer02",     "Prayer03",         "Scream01",
                     "Scream02",    "Scream03",     "Scream04",         "Scream05",
                     "Scream06",    "Scream07",     "Scream08",         "Scream09",
                     "Swallow01",   "Swallow02",    "Swallow03",        "stun1",
                     "stun2",       "stun3",        "introMusic",       "dungeonsMusic",
                     "sewersMusic", "chaosMusic",   "underworldMusic1", "underworldMusic2"});
    // Base volumes are not limited to 1.
    group(table, 1.5, {"mushroom", "Cactuar1", "Cactuar2", "Cactuar3"});
    return table;
}

// Whole names whose sound has another name.
const std::map<std::string, std::string> RENAMED = {
    {"step", "StepsSound"},
    {"mushroom", "MushroomTrapSound"},
    {"miracle", "TeleportSound"},
};

// Numbered families whose class has another stem or a padded number.
struct Family {
    const char* stem; // the class name before "Sound"
    // A minimum width: longer numbers are not cut.
    int digits;       // the number padded to this many digits
};
// Keys are matched against the whole stem, case included, so MimicTransform1 does not fall under
// Mimic. The horror and fury entries share a stem and must keep different widths: horror1 gives
// HorrorSound01 and fury1 gives HorrorSound1, and equal widths would send both to one file.
const std::map<std::string, Family> FAMILIES = {
    {"gunBlade", {"Gunblade", 2}},
    {"lightning", {"LightningShort", 2}},
    {"BalrogLaugh", {"BalrogRunning", 2}},
    {"horror", {"Horror", 2}},
    {"fury", {"Horror", 1}}, // a second set beside the horror's own, told apart by the padding
    {"Mimic", {"MimicVocalisation", 3}},
    {"arquebus", {"Arquebus", 2}},
    {"bomb", {"Bomb", 2}},
    {"teleport", {"Teleport", 2}},
    {"MimicTransform", {"MimicTransform", 2}},
    {"BalrogDeath", {"BalrogDeath", 2}},
    // The race voices, but the boss's own.
    {"Banshee", {"Banshee", 2}},
    {"Cactuar", {"Cactuar", 2}},
    {"Drow", {"Drow", 2}},
    {"Gnoll", {"Gnoll", 2}},
    {"Goblin", {"Goblin", 2}},
    {"Golem", {"Golem", 2}},
    {"Gorgon", {"Gorgon", 2}},
    {"Kobold", {"Kobold", 2}},
    {"Mindflayer", {"Mindflayer", 2}},
    {"Naga", {"Naga", 2}},
    {"Nymph", {"Nymph", 2}},
    {"Orc", {"Orc", 2}},
    {"Rakshasa", {"Rakshasa", 2}},
    {"Troll", {"Troll", 2}},
    {"UmberHulk", {"UmberHulk", 2}},
    {"Vampire", {"Vampire", 2}},
    {"Werewolf", {"Werewolf", 2}},
    {"Wraith", {"Wraith", 2}},
};

// Leading zeros go first, so the result depends on the number and not on how the name wrote it:
// 007 at width 2 becomes 7, then 07. At width 1, 12 stays 12.
std::string padded(const std::string& digits, int width) {
    std::string n = digits;
    // The last digit is kept even when it is 0, so 00 becomes 0 and not an empty string.
    while (n.size() > 1 && n[0] == '0')
        n.erase(0, 1);
    while (int(n.size()) < width)
        n.insert(0, "0");
    return n;
}

} // namespace

const std::vector<SoundTable::Row>& SoundTable::rows() {
    // Built on the first call, and initialised once even if several threads arrive together. The
    // reference returned stays valid until the program exits.
    static const std::vector<Row> table = build();
    return table;
}

std::string SoundTable::assetClass(const std::string& name) {
    // Comes before the splitting because these names would otherwise get a class by pattern:
    // mushroom would give MushroomSound. The unnumbered TeleportSound of miracle is also distinct
    // from teleport1, which gives TeleportSound01.
    if (auto it = RENAMED.find(name); it != RENAMED.end()) return it->second;
    size_t cut = name.size();
    // Walks back over the trailing digits only, so digits inside a name stay in the stem. The cast
    // is needed because isdigit is undefined for negative char values.
    while (cut > 0 && std::isdigit(static_cast<unsigned char>(name[cut - 1])))
        --cut;
    const std::string stem = name.substr(0, cut);
    const std::string digits = name.substr(cut);
    // The number goes after "Sound": lightning3 gives LightningShortSound03. A family stem without
    // a number falls through to the general pattern.
    if (auto it = FAMILIES.find(stem); it != FAMILIES.end() && !digits.empty())
        return std::string(it->second.stem) + "Sound" + padded(digits, it->second.digits);
    std::string upper = stem;
    // Only the first letter changes: floorStep2 gives FloorStepSound2. A name made of digits alone
    // has an empty stem, which must not be indexed.
    if (!upper.empty()) upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
    return upper + "Sound" + digits;
}

// True for a name with something before its last "Music" and nothing but digits after it. So
// introMusic and underworldMusic2 count, while "Music" alone or a name with letters after it does
// not. The result decides whether loadSounds decodes the file or only checks it.
bool SoundTable::isMusic(const std::string& name) {
    const size_t at = name.rfind("Music");
    if (at == std::string::npos || at == 0) return false;
    // The 5 is the length of "Music"; when the name ends there, the loop does not run.
    for (size_t i = at + 5; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
