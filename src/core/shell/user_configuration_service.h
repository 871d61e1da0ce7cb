#pragma once

#include <QString>
#include <optional>

class AppContext;

// The front desk switches of "用户参数配置". Every box reads as false here,
// whatever default the main window's refresh uses for the same key.
struct UserConfigurationSettings {
    bool showWindows = false;
    bool checkoutCounter = false;
    bool inventoryOverrun = false;
    bool spendingAmount = false;
    bool federationMode = false;
    bool autoClose = false;
};

class UserConfigurationService {
public:
    explicit UserConfigurationService(AppContext& context);

    UserConfigurationSettings load() const;
    // The five switches; the reason when the file could not be written.
    std::optional<QString> save(const UserConfigurationSettings& settings) const;
    std::optional<QString> saveAutoClose(bool autoClose) const;

private:
    AppContext& m_context;
};
