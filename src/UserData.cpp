/*
 * Keeps the profile and the run as two static AMF3 values and moves them between memory, the local
 * store and a settings file. load builds defaults first and merges the stored entries over them.
 * The saveSettings and saveGameState calls only refresh memory from the live game, and push does
 * the writing. Bytes from the store and from an imported file both pass through decodeRecord
 * before they touch a record. Rune names also travel between runs, by way of the profile's
 * savedRuneNames.
 */
#include "UserData.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "Game.h"
#include "UserDataSchema.h"
#include "engine/Item.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"
#include "runtime/LocalStore.h"
#include "ui/FileManager.h"
#include "util/Rng.h"

Game* UserData::game = nullptr;
Renderer* UserData::renderer = nullptr;
// Both records are empty objects until initSettings and initGameState fill them, so load or reset
// has to run before code that expects their keys.
Amf3Value UserData::settings = Amf3Value::object();
Amf3Value UserData::gameState = Amf3Value::object();
bool UserData::disabled = false;
Rng* UserData::random = nullptr;
std::function<void(const std::string&)> UserData::print;
std::function<void(const std::string&)> UserData::storageRefused;
std::function<void(int)> UserData::revealRune;
std::vector<std::string> UserData::lastRejected;
std::function<void()> UserData::importCallback;

namespace {

Amf3Value list() {
    return Amf3Value::array();
}

// Builds one hot-key element with a branch child per step, in the order given. The context "null"
// is that literal text, not a missing attribute.
Amf3Value hotKey(std::initializer_list<std::tuple<int, const char*, const char*>> steps) {
    pugi::xml_document doc;
    pugi::xml_node h = doc.append_child("hotKey");
    for (const auto& [selection, name, context] : steps) {
        pugi::xml_node b = h.append_child("branch");
        b.append_attribute("selection") = selection;
        b.append_attribute("name") = name;
        b.append_attribute("context") = context;
    }
    return Amf3Value::fromXml(h);
}

Amf3Value defaultQuest() {
    pugi::xml_document doc;
    pugi::xml_node q = doc.append_child("quest");
    q.append_attribute("name") = "get the amulet of yendor";
    q.append_attribute("type") = 3; // the amulet quest
    q.append_attribute("num") = 0;
    q.append_attribute("commissioner") = "@";
    q.append_attribute("xpReward") = 0;
    return Amf3Value::fromXml(q);
}

// Each call makes fresh lists, so the two areas of a profile don't share contents.
Amf3Value area() {
    Amf3Value a = Amf3Value::object();
    a["chests"] = list();
    a["monsters"] = list();
    a["portals"] = list();
    return a;
}

} // namespace

void UserData::say(const std::string& line) {
    if (print)
        print(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// The override comes first, then the game's own generator. The fallback is static, so its sequence
// continues from call to call instead of starting again.
Rng& UserData::generalRandom() {
    if (random) return *random;
    if (game) return game->random;
    static Rng fallback(0);
    return fallback;
}

std::vector<std::string> UserData::runeNameTable() {
    const auto& names = Item::stats.is_object() ? Item::stats.value("rune names", nlohmann::json())
                                                : nlohmann::json();
    std::vector<std::string> out;
    // A table of the wrong length is refused whole, so callers may index the result with any rune
    // id below RUNE_TOTAL without a check of their own.
    if (names.is_array() && names.size() == static_cast<size_t>(Item::RUNE_TOTAL)) {
        for (const auto& n : names)
            out.push_back(n.is_string() ? n.get<std::string>() : "?");
        return out;
    }
    // The table is not decoded yet: the names that matter for the defaults.
    out.assign(Item::RUNE_TOTAL, Item::UNIDENTIFIED);
    out[Item::IDENTIFY] = "identify";
    return out;
}

// The position in the list is the hot-key index. Six of the HOT_KEY_TOTAL slots get a default
// here; saveSettings later writes all ten, with null for those left empty.
Amf3Value UserData::defaultHotKeyMaps() {
    Amf3Value maps = list();
    maps.push(hotKey({{0, "actions", "null"}, {3, "shoot", "missile"}}));
    maps.push(hotKey({{0, "actions", "null"}, {0, "search", "null"}}));
    maps.push(hotKey({{0, "actions", "null"}, {2, "disarm trap", "null"}}));
    maps.push(hotKey({{0, "actions", "null"}, {1, "summon", "null"}}));
    maps.push(hotKey({{0, "actions", "null"}, {4, "jump", "null"}}));
    maps.push(hotKey({{3, "options", "null"},
                      {14, "multiplayer", "null"},
                      {1, "minion shoot", "minion missile"}}));
    return maps;
}

// Replaces the whole profile, so nothing of the old one survives. It also draws from the general
// generator and sets the underworld portal through Content, so a call has effects beyond the
// record.
void UserData::initSettings() {
    Amf3Value s = Amf3Value::object();
    Amf3Value keys = list();
    for (int code : UserDataSchema::DEFAULT_KEYS)
        keys.push(code);
    s["customKeys"] = keys;
    s["sfx"] = true;
    s["music"] = true;
    s["screenshakeOff"] = false;
    s["autoSortInventory"] = true;
    s["menuMoveSpeed"] = 4;
    s["consoleScrollDir"] = -1;
    s["randomSeed"] = 0;
    s["dogmaticMode"] = false;
    s["multiplayer"] = false;
    s["livesAvailable"] = LIVES_MAX;
    s["hotKeyMaps"] = defaultHotKeyMaps();
    Amf3Value lore = Amf3Value::object();
    lore["races"] = list();
    lore["weapons"] = list();
    lore["armour"] = list();
    s["loreUnlocked"] = lore;
    s["playerConsumed"] = false;
    s["minionConsumed"] = false;
    s["ascended"] = false;
    Amf3Value areas = list();
    // One entry for each of the two areas; saveRuneNamesFromFloor walks this list to find their
    // chests.
    areas.push(area());
    areas.push(area());
    s["areaContent"] = areas;
    s["savedRuneNames"] = list();
    settings = s;

    // The overworld's special chest holds one of the special items, drawn by the
    // general generator.
    std::vector<Amf3Value> special = Content::specialItems();
    int pick = generalRandom().rangeInt(static_cast<double>(special.size()));
    pugi::xml_document doc;
    pugi::xml_node chest = doc.append_child("chest");
    // The chosen item is copied under a new chest element, because the list entry is an item alone
    // and the profile stores a chest.
    chest.append_copy(special[static_cast<size_t>(pick)].xml());
    settings["specialItemChest"] = Amf3Value::fromXml(chest);
    Content::setUnderworldPortal(Content::UNDERWORLD_PORTAL_LEVEL, Map::MAIN_DUNGEON);
}

// Starts a new run: level 1, no saved player, and one quest. The profile is left alone.
void UserData::initGameState() {
    Amf3Value g = Amf3Value::object();
    Amf3Value player = Amf3Value::object();
    player["previousLevel"] = 0;
    player["previousPortalType"] = 0;
    player["previousMapType"] = 2;
    player["currentLevel"] = 1;
    player["currentMapType"] = 0;
    player["xml"] = nullptr;
    player["health"] = 0;
    player["xp"] = 0;
    player["keyItem"] = false;
    g["player"] = player;
    Amf3Value inventory = Amf3Value::object();
    for (const char* k : {"weapons", "armour", "runes", "hearts"})
        inventory[k] = list();
    g["inventory"] = inventory;
    Amf3Value runes = list();
    std::vector<std::string> table = runeNameTable();
    // Only the identify rune starts out known, so a player can recognise it from the first level.
    for (int i = 0; i < Item::RUNE_TOTAL; ++i)
        runes.push(i == Item::IDENTIFY ? table[static_cast<size_t>(i)] : Item::UNIDENTIFIED);
    g["runeNames"] = runes;
    g["storyCharCodes"] = list();
    Amf3Value quests = list();
    quests.push(defaultQuest());
    g["quests"] = quests;
    g["randomSeed"] = Rng::seedFromDate();
    g["husband"] = false;
    // The record must be in place before the next two calls, as they write their entries straight
    // into gameState; assigning it afterwards would lose both.
    gameState = g;
    initMinion();
    initBalrog();
}

void UserData::initMinion() {
    Amf3Value m = Amf3Value::object();
    m["xml"] = nullptr;
    m["health"] = 0;
    gameState["minion"] = m;
}

void UserData::initBalrog() {
    Amf3Value b = Amf3Value::object();
    b["xml"] = nullptr;
    b["health"] = 0;
    // The largest 32-bit int stands for no level chosen yet, so no real level number reaches it.
    b["mapLevel"] = BALROG_NOT_PLANNED;
    gameState["balrog"] = b;
}

// Merges the top level only. A key missing from the source keeps the target's value, which is how
// an older record picks up defaults for newer keys. A key that is present replaces the whole
// value, nested objects included. Nothing happens unless both sides are objects.
void UserData::overwrite(Amf3Value& target, const Amf3Value& source) {
    auto o = source.objectPtr();
    if (!o || !target.isObject()) return;
    for (const auto& [key, value] : o->members())
        target[key] = value;
}

// The order matters: defaults first, so that keys absent from the store have values, then the
// store over them. Only then can the dead flag be read, and a dead or cleared run is replaced
// while the loaded profile stays.
void UserData::load(bool clearSave) {
    initSettings();
    initGameState();
    pull();
    const Amf3Value& run = gameState;
    if (clearSave || run["dead"].toBool()) initGameState();
}

// Reading, decoding and writing all ask here, so the limits agree: 524288 bytes for the profile
// and 4194304 for the run.
size_t UserData::bytesLimit(bool settingsRecord) {
    return settingsRecord ? SETTINGS_BYTES_LIMIT : GAME_STATE_BYTES_LIMIT;
}

// Checks run from cheap to costly: size, decoding, schema, then size again after cleaning. out is
// to be used only when the result isn't NONE, and why then tells the reason for a partial or
// refused record.
UserData::Decoded UserData::decodeRecord(const std::vector<uint8_t>& bytes, bool settingsRecord,
                                         Amf3Value& out, std::string& why) {
    if (bytes.size() > bytesLimit(settingsRecord)) {
        why = "too large";
        return Decoded::NONE;
    }
    Amf3Value decoded;
    if (!Amf3Decoder::decode(bytes, decoded, &why)) return Decoded::NONE;
    std::vector<std::string> rejected;
    bool ok = settingsRecord ? UserDataSchema::cleanSettings(decoded, out, rejected)
                             : UserDataSchema::cleanGameState(decoded, out, rejected);
    if (!ok) {
        why = "not a record";
        return Decoded::NONE;
    }
    // What the store would refuse to write back is refused here too.
    if (Amf3Encoder::encode(out).size() > bytesLimit(settingsRecord)) {
        why = "too large once loaded";
        return Decoded::NONE;
    }
    // Appended rather than assigned, because one pull decodes two records. The callers clear the
    // list first.
    lastRejected.insert(lastRejected.end(), rejected.begin(), rejected.end());
    if (!rejected.empty()) why = "bad keys";
    // Anything the checks dropped or reset, however deep, makes the record differ.
    if (out.equals(decoded)) return Decoded::WHOLE;
    if (why.empty()) why = "bad values reset";
    return Decoded::PART;
}

void UserData::pull() {
    if (disabled) return;
    // Cleared once, before both entries, so the list covers the profile and the run together.
    lastRejected.clear();
    LocalStore store(STORE_NAME);
    pullEntry(store, true);
    pullEntry(store, false);
}

// Merges one stored entry over its defaults. A missing entry ends quietly; a whole one is merged
// and done; a partial one is merged and its original bytes are kept; an unreadable one leaves the
// defaults and is kept too.
void UserData::pullEntry(const LocalStore& store, bool settingsRecord) {
    const std::string& key = settingsRecord ? SETTINGS_KEY : GAME_STATE_KEY;
    Amf3Value& record = settingsRecord ? settings : gameState;
    std::vector<uint8_t> bytes;
    std::string why;
    // Starts as unreadable so that an exception thrown inside the read itself isn't mistaken for a
    // successful one further down.
    int got = LocalStore::UNREADABLE;
    Decoded decoded = Decoded::NONE;
    bool merging = false;
    // Nothing a stored entry holds may end the process, not even running out of memory:
    // the record keeps its defaults instead.
    try {
        got = store.read(key, bytes, &why, bytesLimit(settingsRecord));
        if (got == LocalStore::MISSING) return;
        Amf3Value clean;
        if (got == LocalStore::OK) decoded = decodeRecord(bytes, settingsRecord, clean, why);
        // True only while overwrite runs. If that throws, the flag is still set after the catch
        // and shows that the record holds a mix of defaults and stored values.
        merging = decoded != Decoded::NONE;
        if (merging) overwrite(record, clean);
        merging = false;
    } catch (const std::exception& e) {
        why = e.what();
        decoded = Decoded::NONE;
    } catch (...) {
        why = "unknown failure";
        decoded = Decoded::NONE;
    }
    if (decoded == Decoded::WHOLE) return;
    if (merging && settingsRecord) initSettings(); // half merged: start over
    if (merging && !settingsRecord) initGameState();
    // Bytes are passed on only when the read succeeded; otherwise they may be incomplete, and null
    // tells keepOriginal to move the entry itself.
    keepOriginal(store, key, got == LocalStore::OK ? &bytes : nullptr, why);
}

void UserData::keepOriginal(const LocalStore& store, const std::string& key,
                            const std::vector<uint8_t>* bytes, const std::string& why) {
    // A copy when the bytes are at hand, else the entry itself moves out of the way.
    std::string kept;
    // Copying comes first and moving is the fallback, also when the copy yields no name.
    // Exceptions are swallowed because failing to keep a copy must not stop start-up.
    try {
        if (bytes) kept = store.keepBad(key, *bytes);
        if (kept.empty()) kept = store.moveAside(key);
    } catch (...) {
    }
    std::fprintf(stderr, "stored %s damaged (%s)%s%s\n", key.c_str(), why.c_str(),
                 kept.empty() ? "" : ", kept as ", kept.c_str());
}

// Writes both records as they stand in memory, or the profile alone. When storage is disabled it
// reports success, so callers don't show a save error.
bool UserData::push(bool settingsOnly) {
    if (disabled) return true;
    LocalStore store(STORE_NAME);
    std::string error;
    bool ok = pushEntry(store, true, error);
    // The run is tried even if the profile failed, so one refusal doesn't cost the other record.
    // pushEntry fills error only while it is empty, so the first reason is the one reported.
    if (!settingsOnly && !pushEntry(store, false, error)) ok = false;
    if (!ok) {
        say("could not save the game");
        if (storageRefused) storageRefused(error);
        std::fprintf(stderr, "save refused: %s (store %s)\n", error.c_str(),
                     store.folder().c_str());
    }
    return ok;
}

bool UserData::pushEntry(const LocalStore& store, bool settingsRecord, std::string& error) {
    const std::string& key = settingsRecord ? SETTINGS_KEY : GAME_STATE_KEY;
    std::vector<uint8_t> bytes = Amf3Encoder::encode(settingsRecord ? settings : gameState);
    // A record the next start would refuse whole (too large, or past what one decode may
    // build) never replaces the entry stored before it.
    std::string why = "too large";
    bool loads = bytes.size() <= bytesLimit(settingsRecord);
    try {
        Amf3Value back;
        // The short circuit skips decoding for an oversized record and leaves the reason at "too
        // large". The decoded value is thrown away; only whether it decodes counts.
        loads = loads && Amf3Decoder::decode(bytes, back, &why);
    } catch (const std::exception& e) {
        loads = false;
        why = e.what();
    }
    std::string writeError;
    if (!loads) writeError = key + " would not load back (" + why + ")";
    if (loads && store.write(key, bytes, &writeError)) return true;
    if (error.empty()) error = writeError;
    return false;
}

// Wipes the profile as well as the run, and stores both at once. The result of push can be ignored
// here because push reports a refusal itself.
void UserData::reset() {
    initSettings();
    initGameState();
    push();
}

// Updates memory only; a push must follow to store it. Keys not named here, such as areaContent,
// ascended and savedRuneNames, keep their values.
void UserData::saveSettings(const ProfileRefresh& live) {
    Amf3Value keys = list();
    for (int code : live.customKeys)
        keys.push(code);
    settings["customKeys"] = keys;
    settings["sfx"] = live.sfx;
    settings["music"] = live.music;
    settings["autoSortInventory"] = live.autoSortInventory;
    settings["menuMoveSpeed"] = live.menuMoveSpeed;
    settings["consoleScrollDir"] = live.consoleScrollDir;
    settings["randomSeed"] = live.randomSeed;
    settings["dogmaticMode"] = live.dogmaticMode;
    settings["multiplayer"] = live.multiplayer;
    settings["screenshakeOff"] = live.screenshakeOff;
    // Lives still held by the run go back to the pool, within 0 to LIVES_MAX: 1 in the pool and 2
    // unspent give 3, while 2 and 2 also give 3.
    settings["livesAvailable"] = std::clamp(live.livesAvailable + live.livesUnspent, 0, LIVES_MAX);
    Amf3Value maps = list();
    // Always writes HOT_KEY_TOTAL entries, so the index stays the hot key. A short list or a value
    // that isn't XML gives null, and entries past the tenth are dropped.
    for (int i = 0; i < HOT_KEY_TOTAL; ++i) {
        size_t at = static_cast<size_t>(i);
        bool has = at < live.hotKeys.size() && live.hotKeys[at].isXml();
        maps.push(has ? live.hotKeys[at] : Amf3Value(nullptr));
    }
    settings["hotKeyMaps"] = maps;
    Amf3Value lore = Amf3Value::object();
    auto flags = [](const std::vector<bool>& v) {
        Amf3Value l = list();
        for (bool b : v)
            l.push(b);
        return l;
    };
    lore["races"] = flags(live.loreRaces);
    lore["weapons"] = flags(live.loreWeapons);
    lore["armour"] = flags(live.loreArmour);
    settings["loreUnlocked"] = lore;
}

// Refreshes the stored run in memory; push stores it. The balrog's entry, the seed and other keys
// not named here are left as they are.
void UserData::saveGameState(int currentLevel, int currentMapType, const RunRefresh& live) {
    // The fields are set through this local value and not assigned back, so the method relies on
    // copies of an object value sharing their members. The minion below works the same way.
    Amf3Value player = gameState["player"];
    if (!player.isObject()) {
        player = Amf3Value::object();
        gameState["player"] = player;
    }
    player["previousLevel"] = live.previousLevel;
    player["previousPortalType"] = live.previousPortalType;
    player["previousMapType"] = live.previousMapType;
    player["currentLevel"] = currentLevel;
    player["currentMapType"] = currentMapType;
    player["xml"] = live.playerXml;
    player["health"] = live.health;
    player["xp"] = live.xp;
    player["keyItem"] = live.keyItem;
    // A minion record without a live minion (its soul consumed) stays as it was.
    Amf3Value minion = gameState["minion"];
    if (minion.isObject() && live.minionAlive) {
        minion["xml"] = live.minionXml;
        minion["health"] = live.minionHealth;
    }
    // A refresh that carries no inventory or no quest list leaves the stored one, instead of
    // replacing it with an empty value.
    if (live.inventory.isObject()) gameState["inventory"] = live.inventory;
    if (live.quests.isArray()) gameState["quests"] = live.quests;
    // The run's live rune names are the item class's list.
    if (Item::runeNames && Item::runeNames->size() == static_cast<size_t>(Item::RUNE_TOTAL)) {
        Amf3Value names = list();
        for (const auto& n : *Item::runeNames)
            names.push(n);
        gameState["runeNames"] = names;
    }
    // Must come after the rune names above, since it reads them from gameState; run earlier, it
    // would miss runes identified since the last save.
    if (live.leavingArea) saveRuneNamesFromFloor();
}

// Rebuilds the list from nothing: a rune's name is saved only if such a rune lies in a chest of
// the areas and the run knows it. If the run knows runes 4 and 7 and only a 7 lies in a chest,
// slot 7 alone is filled.
void UserData::saveRuneNamesFromFloor() {
    Amf3Value saved = list();
    for (int i = 0; i < Item::RUNE_TOTAL; ++i)
        saved.push(Item::UNIDENTIFIED);
    settings["savedRuneNames"] = saved;
    const Amf3Value runeNames = gameState["runeNames"];
    const Amf3Value areas = settings["areaContent"];
    for (size_t a = 0; a < areas.size(); ++a) {
        const Amf3Value chests = areas[a]["chests"];
        for (size_t c = 0; c < chests.size(); ++c) {
            for (pugi::xml_node it : chests[c].xml().children("item")) {
                // A missing attribute reads as -1, which is no match here and is out of range in
                // the check on the name below.
                if (it.attribute("type").as_int(-1) != Item::RUNE) continue;
                int name = it.attribute("name").as_int(-1);
                if (name < 0 || name >= Item::RUNE_TOTAL) continue;
                const Amf3Value& known = runeNames[name];
                if (known.isString() && known.str() != Item::UNIDENTIFIED) saved[name] = known;
            }
        }
    }
}

// Brings the saved names into the current run. A saved slot only marks the rune as known; the name
// shown comes from the item table or from revealRune. Runes the run already knows are skipped, so
// they aren't revealed twice.
void UserData::loadRuneNames() {
    const Amf3Value saved = settings["savedRuneNames"];
    Amf3Value runeNames = gameState["runeNames"];
    std::vector<std::string> table = runeNameTable();
    // The saved list is empty in a new profile, so its own length bounds the loop as well as the
    // number of runes.
    for (size_t i = 0; i < saved.size() && i < static_cast<size_t>(Item::RUNE_TOTAL); ++i) {
        if (!saved[i].isString() || saved[i].str() == Item::UNIDENTIFIED) continue;
        if (runeNames[i].str() != Item::UNIDENTIFIED) continue;
        if (revealRune) {
            revealRune(static_cast<int>(i));
        } else {
            runeNames[i] = table[i];
            // Without the hook both lists are updated, since the next saveGameState copies the
            // items' list over the run's and would otherwise undo the change.
            if (Item::runeNames && i < Item::runeNames->size()) (*Item::runeNames)[i] = table[i];
        }
    }
}

// Makes a new list of exactly RUNE_TOTAL names, which is the length saveGameState requires before
// it copies them back. An entry that isn't a string counts as unidentified.
void UserData::bindRuneNames() {
    auto names = std::make_shared<std::vector<std::string>>();
    const Amf3Value& run = gameState;
    for (int i = 0; i < Item::RUNE_TOTAL; ++i) {
        const Amf3Value& n = run["runeNames"][i];
        names->push_back(n.isString() ? n.str() : Item::UNIDENTIFIED);
    }
    Item::runeNames = names;
}

void UserData::saveSettingsFile() {
    // The file has the same encoding as the stored profile, so an import can use the same decoding
    // and checks. It holds the profile as last refreshed, not the live game's values.
    FileManager::save(Amf3Encoder::encode(settings), SETTINGS_FILE);
}

void UserData::loadSettingsFile(std::function<void()> callback) {
    // Kept in a static because the completion handler takes no arguments. A second import begun
    // before the first completes replaces the callback.
    importCallback = std::move(callback);
    FileManager::load([] { loadSettingsFileComplete(); }, nullptr, {FileManager::DAT_FILTER},
                      nullptr, SETTINGS_BYTES_LIMIT);
}

void UserData::loadSettingsFileComplete() {
    lastRejected.clear();
    std::string why;
    bool read = false;
    // A hostile file must not end the process either; the profile then stays as it was.
    try {
        Amf3Value clean;
        Decoded decoded =
            FileManager::data ? decodeRecord(*FileManager::data, true, clean, why) : Decoded::NONE;
        read = decoded != Decoded::NONE && clean.isObject();
        // Merged only after decoding has succeeded, so a refused file changes nothing. Keys the
        // file lacks keep their present values, and the result stays in memory until a push.
        if (read) overwrite(settings, clean);
        if (decoded == Decoded::PART) say("some settings in the file were damaged and skipped");
    } catch (const std::exception& e) {
        why = e.what();
        read = false;
    } catch (...) {
        why = "unknown failure";
        read = false;
    }
    if (!read) {
        say("the settings file could not be read");
        std::fprintf(stderr, "settings file refused: %s\n", why.c_str());
        return;
    }
    if (importCallback) {
        // Taken out and cleared before the call, so the callback runs once and may itself start
        // another import without its new callback being wiped.
        auto cb = std::move(importCallback);
        importCallback = nullptr;
        cb();
    }
}
