/*
 * Reads the points settings from the system configuration and turns a paid amount into the points
 * earned at the till.
 */
#include "core/frontdesk/sale_points_rule.h"

#include <stdexcept>

#include "core/shell/points_mode.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"

SalePointsRule SalePointsRule::from(const Sysconfig& config)
{
    SalePointsRule rule;
    rule.earns = PointsMode::read(config).atPurchase();
    rule.recordYuan = config.readInteger(SysconfigKeys::Points::RecordYuan, 1);
    rule.recordPoint = config.readInteger(SysconfigKeys::Points::RecordPoint, 1);
    return rule;
}

qint64 SalePointsRule::pointsFor(const Decimal& paid) const
{
    if (!earns || recordYuan <= 0 || paid <= Decimal()) {
        return 0;
    }
    try {
        // Only whole yuan count. With RecordYuan 10 and RecordPoint 2, a paid amount of 29.9
        // truncates to 29, 29 / 10 = 2, and 2 × 2 gives 4 points.
        return (paid.truncatedToInt() / recordYuan) * recordPoint;
    } catch (const std::overflow_error&) {
        return 0;  // beyond any till amount
    }
}
