/*
 * Loads and stores the front desk switches of the user configuration screen through the context's
 * Sysconfig. withRules holds the single consistency rule: the screen applies it as boxes change,
 * and save uses it as a check. save sets five keys and commits them together. The auto-close flag
 * has its own key and its own immediate write.
 */
#include "core/shell/user_configuration_service.h"

#include "core/shell/app_context.h"

namespace Keys = SysconfigKeys::UserConfiguration;

namespace {

// Waits for the operator (a negative time-out): a failed save must not
// pass by like the timed "保存成功!".
Refusal writeError(const Sysconfig& config)
{
    return {Refusal::Kind::Error, QStringLiteral("配置保存失败：%1").arg(config.lastError()),
            Refusal::NoField, Refusal::Untimed};
}

}  // namespace

UserConfigurationSettings UserConfigurationService::withRules(UserConfigurationSettings settings)
{
    // Example: showWindows false with federationMode true comes back with both false. With
    // showWindows true, federationMode is left as given.
    if (!settings.showWindows) {
        settings.federationMode = false;
    }
    return settings;
}

UserConfigurationService::UserConfigurationService(AppContext& context) : m_context(context) {}

UserConfigurationSettings UserConfigurationService::load() const
{
    const Sysconfig config = m_context.sysconfig();
    UserConfigurationSettings s;
    s.showWindows = config.readBool(Keys::ShowWindows, false);
    s.checkoutCounter = config.readBool(Keys::CheckoutCounter, false);
    s.inventoryOverrun = config.readBool(Keys::InventoryOverrun, false);
    s.spendingAmount = config.readBool(Keys::SpendingAmount, false);
    s.federationMode = config.readBool(Keys::FederationMode, false);
    s.autoClose = config.readBool(SysconfigKeys::FormAutoClose::UserConfiguration, false);
    return s;
}

Result<> UserConfigurationService::save(const UserConfigurationSettings& s) const
{
    // The two differ only when combined mode is on and the change window is off. The refusal
    // returns before any setBool, so nothing is set.
    if (s.federationMode != withRules(s).federationMode) {
        return Refusal::refused(QStringLiteral("启用联合收费模式须同时选择\"显示找零窗口\"!"),
                                Field::FederationMode);
    }
    Sysconfig config = m_context.sysconfig();
    config.setBool(Keys::ShowWindows, s.showWindows);
    config.setBool(Keys::CheckoutCounter, s.checkoutCounter);
    config.setBool(Keys::InventoryOverrun, s.inventoryOverrun);
    config.setBool(Keys::SpendingAmount, s.spendingAmount);
    config.setBool(Keys::FederationMode, s.federationMode);
    // One commit covers the five keys set above. autoClose is not among them and goes through
    // saveAutoClose.
    if (!config.commit()) {
        return writeError(config);
    }
    return {};
}

Result<> UserConfigurationService::saveAutoClose(bool autoClose) const
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::UserConfiguration, autoClose)) {
        return writeError(config);
    }
    return {};
}
