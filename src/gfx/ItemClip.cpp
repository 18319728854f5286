/*
 * Chooses the child clip for an item and puts it into its resting, worn or thrown look. The
 * constructor asks childClass for the clip's name and adds that clip as a child, except for the
 * invisibility armour, which gets two capture pictures instead. The set...Render methods then move
 * the child between labels or frames, guided by followsWearer and spins, which sort items by type
 * and id.
 */
#include "gfx/ItemClip.h"

#include "Library.h"
#include "engine/Item.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"

Game* ItemClip::game = nullptr;
Renderer* ItemClip::renderer = nullptr;

namespace {
const std::string IDLE = "idle";
const std::string LUNGE = "lunge";
} // namespace

ItemClip* ItemClip::of(const Item* item) {
    return item ? dynamic_cast<ItemClip*>(item->gfx.get()) : nullptr;
}

std::string ItemClip::childClass(int name, int type, int curseState) {
    if (type == Item::WEAPON) {
        switch (name) {
        case Item::GAUNTLET:
            return "GauntletMC";
        case Item::SHORT_BOW:
            return "ShortBowMC";
        case Item::WHIP:
            return "WhipMC";
        case Item::CHAKRAM:
        case Item::CORVALE:
            return "ChakramMC";
        case Item::LONG_BOW:
            return "LongBowMC";
        case Item::LEECH_WEAPON:
            // The only place where the curse state changes which clip is chosen.
            return curseState == Item::BLESSED ? "PlatedLeechMC" : "LeechMC";
        default:
            return "";
        }
    }
    if (type == Item::ARMOUR) {
        switch (name) {
        case Item::TIARA:
            return "TiaraMC";
        case Item::HALO:
            return "HaloMC";
        case Item::SKULL:
            return "SkullMC";
        case Item::CROWN:
            return "CrownMC";
        case Item::BLOOD:
            return "BloodMC";
        case Item::GOGGLES:
            return "GogglesMC";
        case Item::HELMET:
            return "HelmetMC";
        case Item::INDIFFERENCE:
            return "IndifferenceMC";
        case Item::CHAOS_HELM:
            return "ChaosHelmMC";
        case Item::YENDOR:
            return "YendorMC";
        case Item::FEZ:
            return "FezMC";
        default:
            return "";
        }
    }
    // The constructor turns an empty name into the placeholder clip.
    return "";
}

ItemClip::ItemClip(int name, int type, int curseState)
    : itemName(name), type(type), curseState(curseState) {
    this->name = "ItemClip";
    // Returning early leaves gfx null, which is why the methods below test it before use.
    if (type == Item::ARMOUR && name == Item::INVISIBILITY) {
        buffer = std::make_shared<BitmapData>(CAPTURE_WIDTH, CAPTURE_HEIGHT, true, 0);
        bitmapData = std::make_shared<BitmapData>(CAPTURE_WIDTH, CAPTURE_HEIGHT, true, 0);
        bufferLoaded = false;
        return;
    }
    const std::string cls = childClass(name, type, curseState);
    // An id outside the table still shows something: the marked placeholder.
    gfx = Library::sharedAssets()->newClipOrPlaceholder(cls.empty() ? AssetLibrary::PLACEHOLDER
                                                                    : cls);
    if (spins()) gfx->stop();
    addChild(gfx);
}

bool ItemClip::followsWearer() const {
    if (type == Item::WEAPON)
        return itemName == Item::GAUNTLET || itemName == Item::SHORT_BOW ||
               itemName == Item::WHIP || itemName == Item::LONG_BOW ||
               itemName == Item::LEECH_WEAPON;
    // Reached for every type but WEAPON, and the ids are compared without looking at the type
    // again. The blood armour and the fez are not listed, so their clips are never held on a
    // label.
    return itemName == Item::TIARA || itemName == Item::HALO || itemName == Item::SKULL ||
           itemName == Item::CROWN || itemName == Item::GOGGLES || itemName == Item::HELMET ||
           itemName == Item::INDIFFERENCE || itemName == Item::CHAOS_HELM ||
           itemName == Item::YENDOR;
}

// A fresh clip plays when made, so one already on the label may still be running.
void ItemClip::holdLabel(const std::string& label) {
    // A clip already stopped on the label is left alone, the usual case when render asks for the
    // same pose frame after frame.
    if (gfx->isPlaying() || gfx->currentLabel() != label) gfx->gotoAndStop(label);
}

bool ItemClip::spins() const {
    return type == Item::WEAPON && (itemName == Item::CHAKRAM || itemName == Item::CORVALE);
}

void ItemClip::setDropRender() {
    if (!gfx) return;
    if (followsWearer())
        holdLabel(IDLE);
    else if (spins())
        gfx->gotoAndStop(1);
}

void ItemClip::setEquipRender() {
    // The buffer may still hold a picture from an earlier wearing; with the flag cleared,
    // showLastPicture skips one frame instead of drawing it.
    if (type == Item::ARMOUR && itemName == Item::INVISIBILITY) bufferLoaded = false;
    // Ends the spin that setThrowRender started.
    if (gfx && spins()) gfx->gotoAndStop(1);
}

void ItemClip::setThrowRender() {
    if (!gfx) return;
    // Items matching neither branch keep the look they had when thrown.
    if (spins())
        gfx->gotoAndPlay(1);
    else if (type == Item::WEAPON && itemName == Item::LEECH_WEAPON)
        holdLabel(LUNGE);
}
