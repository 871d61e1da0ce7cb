#pragma once

#include <QDialog>

#include "core/shell/user_configuration_service.h"

class AppContext;
class QCheckBox;

// "用户参数配置": how the front desk behaves.
class UserConfiguration : public QDialog {
    Q_OBJECT

public:
    explicit UserConfiguration(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    UserConfigurationSettings collect() const;
    void save();
    // Shows why the save did not happen and focuses the box named.
    void refuse(const Refusal& refusal);

    AppContext& m_context;
    QCheckBox* m_showWindows = nullptr;
    QCheckBox* m_checkoutCounter = nullptr;
    QCheckBox* m_inventoryOverrun = nullptr;
    QCheckBox* m_spendingAmount = nullptr;
    QCheckBox* m_federationMode = nullptr;
    QCheckBox* m_autoClose = nullptr;
};
