#pragma once

#include <QString>

#include "core/common/result.h"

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
    enum class Field { FederationMode };

    // Combined payment is taken in the change window: without the window
    // there is none. The settings with that rule applied (combined mode off
    // when the change window is off); the screen follows it as boxes change.
    static UserConfigurationSettings withRules(UserConfigurationSettings settings);

    explicit UserConfigurationService(AppContext& context);

    UserConfigurationSettings load() const;
    // The five switches, in one write. Refused, writing nothing, for combined
    // mode without the change window; an error when the file could not be
    // written.
    Result<> save(const UserConfigurationSettings& settings) const;
    Result<> saveAutoClose(bool autoClose) const;

private:
    AppContext& m_context;
};
