/*
 * Finds the display object for an item, a race or a picture handle. Item and race lookups go in
 * two steps: a table or a switch turns the number into a clip class name, then the asset library
 * or a pool supplies the clip. The loaded assets are shared by the whole process, while the two
 * clip pools belong to each Library object.
 */
#include "Library.h"

#include <cstdio>

#include "engine/Character.h"
#include "engine/Item.h"
#include "gfx/ItemClip.h"
#include "runtime/AssetLibrary.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"

// Indexed by the weapon's name id, so the order is the data: id 0 gives KnifeMC, id 1 the
// code-drawn clip and id 2 DaggerMC. Inserting an entry in the middle would shift the picture of
// each weapon after it.
const std::vector<std::string> Library::WEAPON_GFX_CLASSES = {
    "KnifeMC",     GENERIC,      "DaggerMC",   "MaceMC",     GENERIC,      GENERIC,
    "SwordMC",     "ArbalestMC", "SpearMC",    GENERIC,      "StaffMC",    "BombMC",
    "ArquebusMC",  "HammerMC",   GENERIC,      "GunBladeMC", "ScytheMC",   "ChaosWandMC",
    "LightningMC", GENERIC,      "GunLeechMC", "CogMC",      "FishbaneMC", GENERIC};

// Indexed by the armour's name id in the same way. Index 18 is the one EMPTY entry.
const std::vector<std::string> Library::ARMOUR_GFX_CLASSES = {
    "FliesMC",      GENERIC,    "FedoraMC", "TopHatMC", "FirefliesMC", GENERIC,       "BeesMC",
    "VikingHelmMC", GENERIC,    GENERIC,    GENERIC,    GENERIC,       "WizardHatMC", GENERIC,
    GENERIC,        "KnivesMC", GENERIC,    GENERIC,    EMPTY,         GENERIC,       GENERIC};

const std::vector<std::string> Library::CHARACTER_GFX_CLASSES = {
    "RogueMC",      "KoboldMC",   "GoblinMC",    "OrcMC",      "TrollMC",    "GnollMC",
    "DrowMC",       "CactuarMC",  "NymphMC",     "VampireMC",  "WerewolfMC", "MimicMC",
    "NagaMC",       "GorgonMC",   "UmberHulkMC", "GolemMC",    "BansheeMC",  "WraithMC",
    "MindFlayerMC", "RakshasaMC", "BalrogMC",    "SkeletonMC", "AtMC"};

// Runs parallel to the body table, 23 entries each, so one race number serves both. The names
// don't always match (13 is GorgonMC but MedusaHeadMC, 21 SkeletonMC but MinionHeadMC), so a head
// can't be derived from its body's name.
const std::vector<std::string> Library::CHARACTER_HEAD_GFX_CLASSES = {
    "RogueHeadMC",    "KoboldHeadMC",  "GoblinHeadMC",  "OrcHeadMC",        "TrollHeadMC",
    "GnollHeadMC",    "DrowHeadMC",    "CactuarHeadMC", "NymphHeadMC",      "VampireHeadMC",
    "WerewolfHeadMC", "MimicHeadMC",   "NagaHeadMC",    "MedusaHeadMC",     "UmberHulkHeadMC",
    "GolemHeadMC",    "BansheeHeadMC", "WraithHeadMC",  "MindFlayerHeadMC", "RakshasaHeadMC",
    "BalrogHeadMC",   "MinionHeadMC",  "AtHeadMC"};

std::string Library::itemGfxClass(int name, int type) {
    // An id outside the table falls back to GENERIC instead of reading past the end: with 24
    // weapons, both -1 and 24 give it.
    auto at = [](const std::vector<std::string>& table, int i) {
        return i >= 0 && i < static_cast<int>(table.size()) ? table[i] : GENERIC;
    };
    switch (type) {
    case Item::WEAPON:
        return at(WEAPON_GFX_CLASSES, name);
    case Item::ARMOUR:
        return at(ARMOUR_GFX_CLASSES, name);
    case Item::HEART:
        return HEART_GFX;
    case Item::RUNE:
        return RUNE_GFX;
    case Item::QUEST_GEM:
        return QUEST_GEM_GFX;
    case Item::KEY:
        return KEY_GFX;
    default:
        return GENERIC;
    }
}

std::shared_ptr<AssetLibrary> Library::sharedAssets() {
    // A function-local static runs its initialiser once, even with several threads calling. A
    // failed load is only reported: the same library object is still returned and later calls
    // don't retry.
    static std::shared_ptr<AssetLibrary> loaded = [] {
        auto lib = std::make_shared<AssetLibrary>();
        if (!lib->loadFolder(AssetLibrary::findAssetDir()))
            std::fprintf(stderr, "vessamine: assets: %s\n", lib->errorReport().c_str());
        return lib;
    }();
    return loaded;
}

Library::Library() : assets(sharedAssets()) {}

std::shared_ptr<DisplayObject> Library::newClip(const std::string& className) const {
    return assets->newClipOrPlaceholder(className);
}

std::shared_ptr<DisplayObject> Library::takeClip(const std::string& className) {
    return clipPool.take(*assets, className);
}

std::shared_ptr<Bitmap> Library::newBitmap(const std::string& handle) const {
    return assets->newBitmap(handle);
}

std::shared_ptr<DisplayObject> Library::getItemGfx(int name, int type, int curseState) {
    const std::string cls = itemGfxClass(name, type);
    // Only the code-drawn clip receives the id, type and curse state; a clip made by class name
    // doesn't show the curse through this call.
    if (cls == GENERIC) {
        return std::make_shared<ItemClip>(name, type, curseState);
    }
    if (cls == EMPTY) return std::make_shared<Sprite>();
    return newClip(cls);
}

std::shared_ptr<DisplayObject> Library::getCharacterGfx(int n) {
    // A race outside the table gives null, unlike an unknown item, so callers must check the
    // result.
    if (n < 0 || n >= static_cast<int>(CHARACTER_GFX_CLASSES.size())) return nullptr;
    return characterClips.take(*assets, CHARACTER_GFX_CLASSES[n]);
}

void Library::releaseFreeCharacterClips() {
    // Touches the character pool alone; the clips handed out by takeClip come from the other pool
    // and stay.
    characterClips.releaseFree();
}

std::shared_ptr<DisplayObject> Library::getCharacterHeadGfx(int n) {
    if (n < 0 || n >= static_cast<int>(CHARACTER_HEAD_GFX_CLASSES.size())) return nullptr;
    return newClip(CHARACTER_HEAD_GFX_CLASSES[n]);
}
