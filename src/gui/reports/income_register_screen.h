#pragma once

#include <QDialog>

class AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
struct Refusal;

// "收支登记": enter one income or expense record; closes once it is stored.
class OperatingIncomeReconciliationList : public QDialog {
    Q_OBJECT

public:
    explicit OperatingIncomeReconciliationList(AppContext& context, QWidget* parent = nullptr);

private:
    void fill();
    void save();
    void showRefusalAt(const Refusal& refusal);

    AppContext& m_context;
    QComboBox* m_item = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_handler = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_amount = nullptr;
};
