#include "core/shell/user_configuration_service.h"

#include "core/shell/app_context.h"

namespace Keys = SysconfigKeys::UserConfiguration;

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

std::optional<QString> UserConfigurationService::save(const UserConfigurationSettings& s) const
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(Keys::ShowWindows, s.showWindows) ||
        !config.writeBool(Keys::CheckoutCounter, s.checkoutCounter) ||
        !config.writeBool(Keys::InventoryOverrun, s.inventoryOverrun) ||
        !config.writeBool(Keys::SpendingAmount, s.spendingAmount) ||
        !config.writeBool(Keys::FederationMode, s.federationMode)) {
        return QStringLiteral("配置保存失败：%1").arg(config.lastError());
    }
    return std::nullopt;
}

std::optional<QString> UserConfigurationService::saveAutoClose(bool autoClose) const
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::UserConfiguration, autoClose)) {
        return QStringLiteral("配置保存失败：%1").arg(config.lastError());
    }
    return std::nullopt;
}
