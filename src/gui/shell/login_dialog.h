#pragma once

#include <QDialog>
#include <memory>

class AppContext;
class LoginCheck;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the first run sets admin's password, later runs check a
// user and password; the third failure ends the program. The checks are
// LoginCheck's; the window shows what it answers.
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(AppContext& context, QWidget* parent = nullptr);
    ~LoginDialog() override;

    bool isFirstRunMode() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void switchToFirstRunMode();
    void onLogin();

    AppContext& m_context;
    std::unique_ptr<LoginCheck> m_check;  // the mode and the failures of this run
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_firstRunLine1 = nullptr;
    QLabel* m_firstRunLine2 = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_exit = nullptr;
};
