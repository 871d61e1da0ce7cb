#pragma once

#include <QDialog>

class AppContext;
class QLineEdit;

// Asks for a member's consumption password before a charge. The caller sets
// the member number (CardCode) and goes on only when this ends with OK.
class VerifyPassword : public QDialog {
    Q_OBJECT

public:
    VerifyPassword(AppContext& context, QString cardCode, QWidget* parent = nullptr);

private:
    void verify();

    AppContext& m_context;
    QString m_cardCode;
    QLineEdit* m_password = nullptr;
};
