/*
 * Adds one shift through AttendanceSettingsService. The user picks a shift name from the service's
 * list and sets start and end times and a penalty amount; add passes them as a ShiftForm. The
 * editors start from a default-constructed ShiftForm, so the initial values come from that type.
 * Success accepts the dialog. A refusal is shown and the cursor moves to the field it names.
 */
#include "gui/staff/attendance_rule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/staff/attendance_settings_service.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = AttendanceSettingsService::Field;

// Displays hours, minutes and seconds, with hours in 24-hour form.
QTimeEdit* timeEdit(QWidget* parent, const QString& name, const QTime& time)
{
    auto* edit = new QTimeEdit(time, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}

}  // namespace

AttendanceRule::AttendanceRule(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("attendanceRuleDialog"));
    setWindowTitle(QStringLiteral("考勤规则"));
    // Supplies the initial start time, end time and penalty text.
    const ShiftForm defaults;
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("shiftNameCombo"));
    // The box is not editable, so only the service's names can be chosen; a failed lookup leaves
    // it empty.
    m_name->addItems(AttendanceSettingsService(context.database().connection())
                         .shiftNames()
                         .valueOr(QStringList()));
    m_start = timeEdit(this, QStringLiteral("startEdit"), defaults.start);
    m_end = timeEdit(this, QStringLiteral("endEdit"), defaults.end);
    m_penalty = new QLineEdit(defaults.penalty, this);
    m_penalty->setObjectName(QStringLiteral("penaltyEdit"));
    // The limit comes from the service, so the editor and the service use the same length.
    m_penalty->setMaxLength(AttendanceSettingsService::PenaltyLength);
    installAmountFilter(m_penalty, 1, AmountFilter::Zero::TakesOnlyPoint);

    auto* penalty = new QHBoxLayout;
    penalty->addWidget(m_penalty);
    penalty->addWidget(new QLabel(QStringLiteral("元"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("班次名称："), m_name);
    form->addRow(QStringLiteral("上班时间："), m_start);
    form->addRow(QStringLiteral("下班时间："), m_end);
    form->addRow(QStringLiteral("罚款金额："), penalty);
    auto* add = new QPushButton(QStringLiteral("添 加(&A)"), this);
    add->setObjectName(QStringLiteral("addButton"));
    add->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(add, 0, Qt::AlignRight);

    connect(add, &QPushButton::clicked, this, &AttendanceRule::add);
    m_start->setFocus();
}

void AttendanceRule::add()
{
    // The braces fill ShiftForm in member order: name, start, end, penalty.
    const ShiftForm form{m_name->currentText(), m_start->time(), m_end->time(), m_penalty->text()};
    const Result<> added = AttendanceSettingsService(m_context.database().connection()).add(form);
    if (!added) {
        showRefusal(this, added.refusal());
        // Each Field value maps to exactly one editor.
        switch (added.refusal().focusAs<Field>()) {
            case Field::Name:
                m_name->setFocus();
                break;
            case Field::Start:
                m_start->setFocus();
                break;
            case Field::End:
                m_end->setFocus();
                break;
            case Field::Penalty:
                m_penalty->setFocus();
                break;
        }
        return;
    }
    // Accepting closes the dialog, so each opening adds at most one shift.
    accept();
}
