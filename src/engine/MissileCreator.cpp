/*
 * Holds the shared creator pointer, which starts out null.
 */
#include "engine/MissileCreator.h"

std::shared_ptr<MissileCreator> MissileCreator::installed;
