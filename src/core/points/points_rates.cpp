/*
 * Turns the [Points] settings into two redemption steps and three switches. read() fills each step
 * through readStep, which keeps both keys' raw text and parses each with parseStep, falling back
 * to 0. An unset or malformed key therefore yields an unusable step rather than an error.
 * valueFor() then converts spent points into the credited value by whole steps.
 */
#include "core/points/points_rates.h"

#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"

std::optional<qint64> PointsStep::valueFor(qint64 spent) const
{
    if (!usable() || spent < 0) {
        return std::nullopt;
    }
    qint64 result = 0;
    // Integer division drops any remainder; whether spent is a multiple is the caller's check.
    // With points 100 and value 5, spent 250 gives 2 steps and 10. The builtin returns true when
    // the product overflows.
    if (__builtin_mul_overflow(spent / points, value, &result)) {
        return std::nullopt;
    }
    return result;
}

std::optional<qint64> PointsRates::parseStep(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Nine digits stay below 10^9, so a step always fits the int the settings fields take.
    if (trimmed.isEmpty() || trimmed.size() > 9) {
        return std::nullopt;
    }
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    return trimmed.toLongLong();
}

namespace {

PointsStep readStep(const Sysconfig& config, SysconfigKeys::Key pointsKey,
                    SysconfigKeys::Key valueKey)
{
    PointsStep step;
    step.pointsText = config.readString(pointsKey, QStringLiteral("0"));
    step.valueText = config.readString(valueKey, QStringLiteral("0"));
    // The text is kept even when parsing fails, so the note line shows what is stored while the
    // number reads 0.
    step.points = PointsRates::parseStep(step.pointsText).value_or(0);
    step.value = PointsRates::parseStep(step.valueText).value_or(0);
    return step;
}

}  // namespace

PointsRates PointsRates::read(const Sysconfig& config)
{
    namespace K = SysconfigKeys::Points;
    PointsRates rates;
    // Each call passes the points key first, then the value key, matching the crossed key names.
    rates.cash = readStep(config, K::CashedYuan, K::CashedPoint);
    rates.uses = readStep(config, K::TimeYuan, K::TimePoint);
    rates.cashOn = config.readBool(K::Start1, false);
    rates.giftOn = config.readBool(K::Start2, false);
    rates.usesOn = config.readBool(K::Start3, false);
    return rates;
}

QString PointsRates::cashStepUnusableMessage()
{
    return QStringLiteral("对不起, 积分返现规则未设置(积分数或返现金额为0), 请先在积分设置中设置!");
}

QString PointsRates::usesStepUnusableMessage()
{
    return QStringLiteral("对不起, 积分返次规则未设置(积分数或返次数为0), 请先在积分设置中设置!");
}
