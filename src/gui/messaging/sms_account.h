#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class SmsBalanceQuery;

// "短信帐号配置": the gateway account and its remaining messages.
class SMSAccount : public QDialog {
    Q_OBJECT

public:
    explicit SMSAccount(AppContext& context, QWidget* parent = nullptr);

private:
    // The balance query runs while the screen stays usable; its button is
    // off until the answer (or the failure) is shown.
    void queryBalance();
    void showBalance();
    void save();

    AppContext& m_context;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_remain = nullptr;
    QPushButton* m_balance = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_return = nullptr;
    SmsBalanceQuery* m_query = nullptr;
};
