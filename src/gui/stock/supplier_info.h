#pragma once

#include "core/stock/supplier_service.h"
#include "gui/stock/record_info_dialog.h"

class AppContext;
class QLineEdit;

// "供应商信息": one supplier, added or edited; the list screen sets the mode
// for each opening.
class SupplierInfo : public RecordInfoDialog {
    Q_OBJECT

public:
    // Edit mode reads the supplier of `code`.
    SupplierInfo(AppContext& context, Mode mode, const QString& code = {},
                 QWidget* parent = nullptr);

private:
    void save() override;
    void clear() override;
    Supplier collect() const;
    void refuse(const Refusal& refusal);

    SupplierService m_service;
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
};
