/*
 * Feeds both axis moves to the inherited sweeps, with rules built afresh from the filter fields,
 * so setFilter takes effect on the next move.
 */
#include "phys/FilterCollider.h"

Collider::SweepRules FilterCollider::rules() const {
    SweepRules r;
    r.mapTarget = mapTarget;
    r.mapResult = mapResult;
    r.targetIgnore = targetIgnore;
    r.filter = true;
    return r;
}

double FilterCollider::moveX(double d, Collider* source) {
    return sweepX(d, source, rules());
}

double FilterCollider::moveY(double d, Collider* source) {
    return sweepY(d, source, rules());
}
