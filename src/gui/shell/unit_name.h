/*
 * Declares the unit info dialog. It holds the context used to build UnitInfoService on each call,
 * the five editors that save reads back, and the return button.
 */
#pragma once

#include <QDialog>

class AppContext;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "单位信息": the shop's name, address, manager, phone and e-mail.
class UnitName : public QDialog {
    Q_OBJECT

public:
    explicit UnitName(AppContext& context, QWidget* parent = nullptr);

private:
    void save();

    AppContext& m_context;
    QLineEdit* m_unitName = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QLineEdit* m_manager = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_return = nullptr;
};
