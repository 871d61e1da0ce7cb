#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the first run sets admin's password, later runs check a
// user and password; the third failure ends the program.
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit LoginDialog(AppContext& context, QWidget* parent = nullptr);

    bool isFirstRunMode() const { return m_firstRun; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void switchToFirstRunMode();
    void onLogin();
    void loginFirstRun();
    void loginNormal();
    void accepted(const struct OperatorSession& session);

    AppContext& m_context;
    bool m_firstRun = false;
    int m_verified = 0;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_firstRunLine1 = nullptr;
    QLabel* m_firstRunLine2 = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_exit = nullptr;
};
