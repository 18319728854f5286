/*
 * Picks the hit list for a debris material, or an empty list for other numbers.
 */
#include "sound/SoundGroups.h"

const SoundGroups::List& SoundGroups::hits(int material) {
    static const List none;
    switch (material) {
    case 0:
        return BLOOD_HITS;
    case 1:
        return BONE_HITS;
    case 2:
        return STONE_HITS;
    default:
        return none;
    }
}
