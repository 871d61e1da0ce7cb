/*
 * Builds the employee form dialog, which adds a new employee when given an empty document number
 * and otherwise edits the row stored under that number. The constructor lays out twelve fields,
 * taking their length limits and input filters from StaffService. It then calls load, which fills
 * the department and duty lists and, in edit mode, the stored values. save gathers every field
 * into a StaffForm and hands it to StaffService add or edit. On refusal it shows the message and
 * moves focus to the field the refusal names; the dialog accepts only on success.
 */
#include "gui/staff/staff_editor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/staff/staff_service.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = StaffService::Field;

// Makes a named line edit whose typed text is capped at the given length.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int length)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(length);
    return edit;
}

QDateEdit* dateEdit(QWidget* parent, const QString& name, const QDate& date)
{
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    // Dates show as year/month/day with a calendar popup for picking.
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

StaffEditor::StaffEditor(AppContext& context, QString uid, QWidget* parent)
    : QDialog(parent), m_context(context), m_uid(std::move(uid))
{
    setObjectName(QStringLiteral("staffEditorDialog"));
    setWindowTitle(QStringLiteral("员工信息"));
    // Edit mode holds exactly when a document number was passed in.
    const bool edit = !m_uid.isEmpty();

    m_number = lineEdit(this, QStringLiteral("numberEdit"), StaffService::NumberLength);
    installMemberNumberFilter(m_number);
    m_name = lineEdit(this, QStringLiteral("nameEdit"), StaffService::NameLength);
    m_department = new QComboBox(this);
    m_department->setObjectName(QStringLiteral("departmentCombo"));
    m_duty = new QComboBox(this);
    m_duty->setObjectName(QStringLiteral("dutyCombo"));
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("sexCombo"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // A new form starts the birth date at 1990-01-01 and the join date at today. load replaces
    // either one only when the stored date is valid.
    m_birth = dateEdit(this, QStringLiteral("birthEdit"), QDate(1990, 1, 1));
    m_uidEdit = lineEdit(this, QStringLiteral("uidEdit"), StaffService::UidLength);
    m_phone = lineEdit(this, QStringLiteral("phoneEdit"), StaffService::PhoneLength);
    m_address = lineEdit(this, QStringLiteral("addressEdit"), StaffService::AddressLength);
    m_salary = lineEdit(this, QStringLiteral("salaryEdit"), StaffService::SalaryLength);
    installAmountFilter(m_salary, 1, AmountFilter::Zero::TakesOnlyPoint);
    m_induction = dateEdit(this, QStringLiteral("inductionEdit"), m_context.clock().now().date());
    m_notes = lineEdit(this, QStringLiteral("notesEdit"), StaffService::NotesLength);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工编号："), m_number);
    form->addRow(QStringLiteral("员工姓名："), m_name);
    form->addRow(QStringLiteral("部门名称："), m_department);
    form->addRow(QStringLiteral("职  务："), m_duty);
    form->addRow(QStringLiteral("性  别："), m_sex);
    form->addRow(QStringLiteral("出生日期："), m_birth);
    form->addRow(QStringLiteral("证件号码："), m_uidEdit);
    form->addRow(QStringLiteral("电  话："), m_phone);
    form->addRow(QStringLiteral("地  址："), m_address);
    form->addRow(QStringLiteral("月  薪："), m_salary);
    form->addRow(QStringLiteral("入职时间："), m_induction);
    form->addRow(QStringLiteral("备  注："), m_notes);

    m_save =
        new QPushButton(edit ? QStringLiteral("修  改 (&S)") : QStringLiteral("添  加 (&A)"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    auto* back = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &StaffEditor::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // load runs after the buttons exist, because a failed lookup disables m_save.
    load();
    m_number->setFocus();
}

void StaffEditor::load()
{
    const StaffService service(m_context.database().connection());
    // A failed dictionary read is treated as an empty list, so the combo starts with no entries.
    const QStringList departments = service.departments().valueOr(QStringList());
    const QStringList duties = service.duties().valueOr(QStringList());
    m_department->addItems(departments);
    m_duty->addItems(duties);
    if (m_uid.isEmpty()) {
        // Choose-only once the dictionary has entries.
        m_department->setEditable(departments.isEmpty());
        m_duty->setEditable(duties.isEmpty());
        return;
    }
    // The document number identifies the row being edited, so its field is disabled in edit mode.
    m_uidEdit->setEnabled(false);
    m_department->setEditable(false);
    m_duty->setEditable(false);
    const Result<StaffForm> row = service.byUid(m_uid);
    if (!row) {
        showRefusal(this, row.refusal());
        // With the row unreadable, saving is switched off; the form stays open with its default
        // values.
        m_save->setEnabled(false);
        return;
    }
    m_number->setText(row->number);
    m_name->setText(row->name);
    for (auto [combo, value] :
         {std::pair{m_department, row->department}, std::pair{m_duty, row->duty}}) {
        // A stored department or duty missing from the dictionary is appended, so the non-editable
        // combo can still show it.
        if (combo->findText(value) < 0) {
            combo->addItem(value);
        }
        combo->setCurrentText(value);
        combo->setCurrentIndex(combo->findText(value));
    }
    m_sex->setCurrentText(row->sex);
    if (row->birthDate.isValid()) {
        m_birth->setDate(row->birthDate);
    }
    m_uidEdit->setText(row->uid);
    m_phone->setText(row->phone);
    // QLineEdit::setText truncates to the maximum length, so the limit is widened to the stored
    // length first. This keeps a longer stored address from being cut on load.
    m_address->setMaxLength(std::max<int>(StaffService::AddressLength, row->address.size()));
    m_address->setText(row->address);
    m_salary->setText(row->salary);
    if (row->inductionDate.isValid()) {
        m_induction->setDate(row->inductionDate);
    }
    // Re-hiring grows the remark past the field's length: it loads and
    // saves whole.
    m_notes->setMaxLength(std::max<int>(StaffService::NotesLength, row->notes.size()));
    m_notes->setText(row->notes);
}

// Maps a refusal's field number to its widget; Date maps to the join date editor.
QWidget* StaffEditor::fieldWidget(int field) const
{
    switch (static_cast<Field>(field)) {
        case Field::Number:
            return m_number;
        case Field::Name:
            return m_name;
        case Field::Department:
            return m_department;
        case Field::Duty:
            return m_duty;
        case Field::Uid:
            return m_uidEdit;
        case Field::Salary:
            return m_salary;
        case Field::Phone:
            return m_phone;
        case Field::Address:
            return m_address;
        case Field::Notes:
            return m_notes;
        case Field::Date:
            return m_induction;
    }
    // Any value outside the listed cases gives null, and save then leaves focus where it was.
    return nullptr;
}

void StaffEditor::save()
{
    StaffForm form;
    form.number = m_number->text();
    form.name = m_name->text();
    // currentText also carries a typed value when the combo is editable, which in add mode means
    // the dictionary was empty.
    form.department = m_department->currentText();
    form.duty = m_duty->currentText();
    form.sex = m_sex->currentText();
    form.birthDate = m_birth->date();
    form.uid = m_uidEdit->text();
    form.phone = m_phone->text();
    form.address = m_address->text();
    form.salary = m_salary->text();
    form.inductionDate = m_induction->date();
    form.notes = m_notes->text();

    const StaffService service(m_context.database().connection());
    // The empty m_uid chooses add mode here, just as it does in load.
    const Result<> saved = m_uid.isEmpty() ? service.add(form) : service.edit(m_uid, form);
    if (!saved) {
        const Refusal& refusal = saved.refusal();
        // A salary below 1 is emptied without a word.
        if (refusal.hasFocus() && refusal.focusAs<Field>() == Field::Salary &&
            refusal.message.isEmpty() && !form.salary.isEmpty()) {
            m_salary->clear();
        }
        showRefusal(this, refusal);
        // Focus moves only when the refusal names a field and that field maps to a widget.
        if (QWidget* widget = refusal.hasFocus() ? fieldWidget(refusal.focus) : nullptr) {
            widget->setFocus();
        }
        return;
    }
    // accept closes the dialog with success. StaffManagement reloads its grid after the editor
    // closes, whether it was accepted or not.
    accept();
}
