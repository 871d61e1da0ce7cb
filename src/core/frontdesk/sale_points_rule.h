#pragma once

#include "core/common/decimal.h"

class Sysconfig;

// Points earned at the till: RecordPoint points for every full RecordYuan of
// the amount paid, while [Points] Start is on and RecordMode is off (with
// RecordMode on, points come from deposits instead).
struct SalePointsRule {
    bool earns = false;
    qint64 recordYuan = 1;
    qint64 recordPoint = 1;

    static SalePointsRule from(const Sysconfig& config);

    // The whole-number part of `paid` integer-divided by RecordYuan, times
    // RecordPoint; 0 when points are not earned, when `paid` is not above 0,
    // and when RecordYuan is not above 0 (nothing to divide by).
    qint64 pointsFor(const Decimal& paid) const;
};
