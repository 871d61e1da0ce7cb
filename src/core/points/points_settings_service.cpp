/*
 * Loads and saves the [Points] settings for the settings screen. A table of the six value keys
 * drives both the loading loop and the validate-then-write loops. Each table row holds the screen
 * field, the key, the member to read or write, a fallback text, a divisor flag and a name for the
 * refusal. load() takes the earning rule through PointsMode and the switches and values directly.
 * save() checks every value before setting anything and then commits once.
 */
#include "core/points/points_settings_service.h"

#include "core/points/points_rates.h"
#include "core/shell/points_mode.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"

namespace {

namespace K = SysconfigKeys::Points;

struct ValueKey {
    PointsSettingsService::Field field;
    SysconfigKeys::Key key;
    // A pointer to member lets one loop read or assign any of the six strings.
    QString PointsSettings::*member;
    // The fallback is used only when the key is absent; a key that is present but empty loads as
    // empty.
    const char16_t* fallback;
    // Marks the three values that are later divided by and so must not be 0.
    bool divisor;
    const char16_t* name;  // for the refusal
};

const ValueKey ValueKeys[] = {
    {PointsSettingsService::Field::RecordYuan, K::RecordYuan, &PointsSettings::recordYuan, u"100",
     true, u"积分设置的元数"},
    {PointsSettingsService::Field::RecordPoint, K::RecordPoint, &PointsSettings::recordPoint, u"1",
     false, u"积分设置的积分数"},
    {PointsSettingsService::Field::CashedYuan, K::CashedYuan, &PointsSettings::cashedYuan, u"100",
     true, u"返现的积分数"},
    {PointsSettingsService::Field::CashedPoint, K::CashedPoint, &PointsSettings::cashedPoint, u"1",
     false, u"返现的元数"},
    {PointsSettingsService::Field::TimeYuan, K::TimeYuan, &PointsSettings::timeYuan, u"100", true,
     u"返次的积分数"},
    {PointsSettingsService::Field::TimePoint, K::TimePoint, &PointsSettings::timePoint, u"1", false,
     u"返次的次数"},
};

}  // namespace

PointsSettings PointsSettingsService::load(const Sysconfig& config)
{
    PointsSettings settings;
    // The screen shows the rule the till and the deposits apply.
    const PointsMode mode = PointsMode::read(config);
    settings.start = mode.start;
    settings.recordMode = mode.recordMode;
    settings.cashOn = config.readBool(K::Start1, false);
    settings.giftOn = config.readBool(K::Start2, false);
    settings.usesOn = config.readBool(K::Start3, false);
    for (const ValueKey& value : ValueKeys) {
        settings.*value.member = config.contains(value.key) ? config.readString(value.key)
                                                            : QString::fromUtf16(value.fallback);
    }
    settings.autoClose = config.readBool(SysconfigKeys::FormAutoClose::Points, true);
    return settings;
}

Result<> PointsSettingsService::save(Sysconfig& config, const PointsSettings& settings)
{
    for (const ValueKey& value : ValueKeys) {
        const QString& text = settings.*value.member;
        // An empty value is allowed and is stored empty; each reader applies its own default.
        if (text.isEmpty()) {
            continue;
        }
        const std::optional<qint64> number = PointsRates::parseStep(text);
        // parseStep trims its input, so the trimmed comparison is what refuses " 12". Text longer
        // than ValueLength is refused as well.
        if (!number || text.size() > ValueLength || text.trimmed() != text) {
            return Refusal::refused(QStringLiteral("对不起, %1只能是不超过9位的整数, 请重新输入!")
                                        .arg(QString::fromUtf16(value.name)),
                                    value.field);
        }
        // For example, CashedYuan "0" is refused here. CashedPoint "0" is accepted, although
        // PointsStep then treats that cash step as unusable.
        if (value.divisor && *number == 0) {
            return Refusal::refused(QStringLiteral("对不起, %1不能为0, 请重新输入!")
                                        .arg(QString::fromUtf16(value.name)),
                                    value.field);
        }
    }
    // Setting starts only after every row has passed, so a refusal leaves the config untouched.
    config.setBool(K::Start, settings.start);
    config.setBool(K::Start1, settings.cashOn);
    config.setBool(K::Start2, settings.giftOn);
    config.setBool(K::Start3, settings.usesOn);
    config.setBool(K::RecordMode, settings.recordMode);
    for (const ValueKey& value : ValueKeys) {
        config.setString(value.key, settings.*value.member);
    }
    config.setBool(SysconfigKeys::FormAutoClose::Points, settings.autoClose);
    // The values set above take effect only through this commit; its failure is reported with
    // lastError.
    if (!config.commit()) {
        return Refusal::error(QStringLiteral("对不起, 保存失败! %1").arg(config.lastError()));
    }
    return {};
}

Result<> PointsSettingsService::saveAutoClose(Sysconfig& config, bool autoClose)
{
    // A single writeBool call, separate from save(); a false return carries lastError.
    if (!config.writeBool(SysconfigKeys::FormAutoClose::Points, autoClose)) {
        return Refusal::error(config.lastError());
    }
    return {};
}
