#pragma once

#include <QDialog>

#include "core/stock/supplier_service.h"

class AppContext;
class QCheckBox;
class QLineEdit;

// "供应商信息": one supplier, added or edited; the list screen sets the mode
// for each opening.
class SupplierInfo : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Add, Edit };

    // Edit mode reads the supplier of `code`.
    SupplierInfo(AppContext& context, Mode mode, const QString& code = {},
                 QWidget* parent = nullptr);

    void done(int result) override;

private:
    void save();
    void clear();
    Supplier collect() const;
    void refuse(const Refusal& refusal);

    AppContext& m_context;
    SupplierService m_service;
    Mode m_mode;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_contacts = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_mailbox = nullptr;
    QLineEdit* m_bankName = nullptr;
    QLineEdit* m_bankBranch = nullptr;
    QLineEdit* m_accountName = nullptr;
    QLineEdit* m_bankAccount = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_notes = nullptr;
    QCheckBox* m_autoClose = nullptr;
};
