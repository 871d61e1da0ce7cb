/*
 * Builds the supplier record dialog on top of RecordInfoDialog. Its twelve line edits are laid out
 * two to a row, and in edit mode they are loaded from SupplierService by code. save() collects the
 * fields into a Supplier. In edit mode it saves and accepts. In add mode it first checks the new
 * record, then asks for confirmation, adds, shows the result and calls closeOrClear. refuse()
 * shows a refusal and moves focus to the code, name or contacts field when the refusal names one
 * of them.
 */
#include "gui/stock/supplier_info.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/shell/app_context.h"
#include "gui/stock/code_field.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {
constexpr int CodeMaxLength = 12;
constexpr int TextMaxLength = 200;
constexpr int AccountMaxLength = 19;
}  // namespace

SupplierInfo::SupplierInfo(AppContext& context, Mode mode, const QString& code, QWidget* parent)
    : RecordInfoDialog(context, mode, SysconfigKeys::FormAutoClose::SuppliersAdd, parent),
      m_service(context.database().connection())
{
    setObjectName(QStringLiteral("supplierInfoDialog"));
    setWindowTitle(QStringLiteral("供应商信息"));

    // Each edit gets its object name and a 200-character limit; the code and bank account limits
    // are then set again below.
    const auto line = [this](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(TextMaxLength);
        return edit;
    };
    m_code = line(QStringLiteral("codeLineEdit"));
    makeCodeField(m_code, CodeMaxLength);
    // The code can be typed only when adding, so an edit keeps the record it loaded.
    m_code->setEnabled(mode == Mode::Add);
    m_name = line(QStringLiteral("nameLineEdit"));
    m_contacts = line(QStringLiteral("contactsLineEdit"));
    m_fax = line(QStringLiteral("faxLineEdit"));
    m_phone = line(QStringLiteral("phoneLineEdit"));
    m_mailbox = line(QStringLiteral("mailboxLineEdit"));
    m_bankName = line(QStringLiteral("bankNameLineEdit"));
    m_bankBranch = line(QStringLiteral("bankBranchLineEdit"));
    m_accountName = line(QStringLiteral("accountNameLineEdit"));
    m_bankAccount = line(QStringLiteral("bankAccountLineEdit"));
    m_bankAccount->setMaxLength(AccountMaxLength);
    // The account takes digits only, up to 19, and may be left empty.
    m_bankAccount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), m_bankAccount));
    m_address = line(QStringLiteral("addressLineEdit"));
    m_notes = line(QStringLiteral("notesLineEdit"));

    auto* grid = new QGridLayout;
    const std::pair<const char16_t*, QLineEdit*> rows[] = {
        {u"供应商编号：", m_code},      {u"供应商名称：", m_name},
        {u"联系人：", m_contacts},      {u"传真：", m_fax},
        {u"电话：", m_phone},           {u"电子邮箱：", m_mailbox},
        {u"银行名称：", m_bankName},    {u"支行名称：", m_bankBranch},
        {u"银行户名：", m_accountName}, {u"银行帐号：", m_bankAccount},
        {u"供应商地址：", m_address},   {u"供应商备注：", m_notes}};
    int r = 0;
    for (const auto& [label, edit] : rows) {
        // r / 2 gives the row and (r % 2) * 2 the label column, e.g. r = 3 (fax) puts its label in
        // row 1, column 2 and its edit in column 3, so the fields sit in pairs.
        grid->addWidget(new QLabel(QString::fromUtf16(label), this), r / 2, (r % 2) * 2);
        grid->addWidget(edit, r / 2, (r % 2) * 2 + 1);
        ++r;
    }

    finishLayout(grid);

    // When loading fails in edit mode, the refusal is shown and only the code is filled in,
    // leaving the other fields empty; focus still goes to the name.
    if (mode == Mode::Edit) {
        const Result<Supplier> supplier = m_service.byCode(code);
        if (supplier) {
            m_code->setText(supplier->code);
            m_name->setText(supplier->name);
            m_contacts->setText(supplier->contacts);
            m_fax->setText(supplier->fax);
            m_phone->setText(supplier->phone);
            m_mailbox->setText(supplier->mailbox);
            m_bankName->setText(supplier->bankName);
            m_bankBranch->setText(supplier->bankBranch);
            m_accountName->setText(supplier->accountName);
            m_bankAccount->setText(supplier->bankAccount);
            m_address->setText(supplier->address);
            m_notes->setText(supplier->notes);
        } else {
            showRefusal(this, supplier.refusal());
            m_code->setText(code);
        }
        m_name->setFocus();
    } else {
        m_code->setFocus();
    }
}

Supplier SupplierInfo::collect() const
{
    Supplier s;
    s.code = m_code->text();
    s.name = m_name->text();
    s.contacts = m_contacts->text();
    s.phone = m_phone->text();
    s.fax = m_fax->text();
    s.mailbox = m_mailbox->text();
    s.address = m_address->text();
    s.bankName = m_bankName->text();
    s.bankBranch = m_bankBranch->text();
    s.accountName = m_accountName->text();
    s.bankAccount = m_bankAccount->text();
    s.notes = m_notes->text();
    return s;
}

void SupplierInfo::clear()
{
    // Every QLineEdit child of the dialog is cleared, found at run time rather than taken from the
    // twelve members.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->clear();
    }
    m_code->setFocus();
}

void SupplierInfo::save()
{
    const Supplier supplier = collect();
    if (mode() == Mode::Edit) {
        const Result<QString> saved = m_service.save(supplier);
        if (!saved) {
            refuse(saved.refusal());
            return;
        }
        MessageBox::information(this, *saved);
        accept();
        return;
    }
    // The check runs before the question, so a refused supplier is reported without asking the
    // operator first.
    if (const Result<> free = m_service.checkAdd(supplier); !free) {
        refuse(free.refusal());
        return;
    }
    // Declining the question leaves the fields as typed and adds nothing.
    if (!MessageBox::question(this, SupplierService::addQuestionTitle(),
                              SupplierService::addQuestion())) {
        return;
    }
    const Result<QString> added = m_service.add(supplier);
    if (!added) {
        refuse(added.refusal());
        return;
    }
    MessageBox::information(this, *added);
    closeOrClear();
}

void SupplierInfo::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    // A refusal that names no field only shows its message.
    if (!refusal.hasFocus()) {
        return;
    }
    using Field = SupplierService::Field;
    const Field field = refusal.focusAs<Field>();
    // A code in use is emptied for the next try.
    if (field == Field::Code && !refusal.message.isEmpty()) {
        m_code->clear();
    }
    // Only code, name and contacts can take focus; a refusal naming any other field leaves focus
    // unchanged.
    const std::pair<Field, QLineEdit*> fields[] = {
        {Field::Code, m_code}, {Field::Name, m_name}, {Field::Contacts, m_contacts}};
    for (const auto& [f, edit] : fields) {
        if (f == field) {
            edit->setFocus();
        }
    }
}
