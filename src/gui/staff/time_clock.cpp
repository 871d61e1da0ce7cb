/*
 * Builds the attendance time clock. It shows a large clock label refreshed every second, a shift
 * combo with its working hours, a staff number field with read-only name, department and duty, and
 * a grid of open attendance rows. One TimeClockService, built on the database connection and the
 * session's login user, serves the shift list, the staff lookup, the check, the plan and the
 * clocking itself. In the number field, Enter first looks the person up; a second Enter or the OK
 * button then clocks them after a confirmation. A further question follows when the plan says the
 * person is leaving early. After each successful clocking the person fields clear and the open
 * rows reload.
 */
#include "gui/staff/time_clock.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/date_texts.h"
#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = TimeClockService::Field;

// A display-only field that also refuses focus, so Tab skips it.
QLineEdit* readOnly(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

TimeClock::TimeClock(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("timeClockDialog"));
    setWindowTitle(QStringLiteral("员工考勤"));

    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("clockLabel"));
    QFont large = m_clock->font();
    // The clock uses three times the default point size, in bold.
    large.setPointSize(large.pointSize() * 3);
    large.setBold(true);
    m_clock->setFont(large);
    m_clock->setAlignment(Qt::AlignCenter);

    m_shift = new QComboBox(this);
    m_shift->setObjectName(QStringLiteral("shiftCombo"));
    // ClickFocus keeps the combo out of the Tab chain; the same is done for the grid view below.
    m_shift->setFocusPolicy(Qt::ClickFocus);
    m_hours = new QLabel(this);
    m_hours->setObjectName(QStringLiteral("hoursLabel"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberEdit"));
    installMemberNumberFilter(m_number);
    m_name = readOnly(this, QStringLiteral("nameEdit"));
    m_department = readOnly(this, QStringLiteral("departmentEdit"));
    m_duty = readOnly(this, QStringLiteral("dutyEdit"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("选择班次："), m_shift);
    form->addRow(QStringLiteral("工作时间："), m_hours);
    form->addRow(QStringLiteral("员工编号："), m_number);
    form->addRow(QStringLiteral("员工姓名："), m_name);
    form->addRow(QStringLiteral("所属部门："), m_department);
    form->addRow(QStringLiteral("职务："), m_duty);

    auto* ok = new QPushButton(QStringLiteral("确  定(&O)"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* close = new QPushButton(QStringLiteral("退  出(&E)"), this);
    close->setObjectName(QStringLiteral("exitButton"));
    // Enter belongs to the number field.
    for (QPushButton* button : {ok, close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("openRowsGrid"));
    m_grid->setColumns(
        {GridColumn::text(QStringLiteral("SCode"), QStringLiteral("员工编号")),
         GridColumn::text(QStringLiteral("SName"), QStringLiteral("员工名称")),
         GridColumn::text(QStringLiteral("Shifts"), QStringLiteral("班次名称")),
         GridColumn::text(QStringLiteral("GoWork"), QStringLiteral("打卡时间")),
         GridColumn::text(QStringLiteral("AfterWork"), QStringLiteral("正常下班时间")),
         GridColumn::text(QStringLiteral("Status"), QStringLiteral("说明"))});
    m_grid->setFooter({GridFooterCell::label(QStringLiteral("SCode"), QStringLiteral("记录数:")),
                       GridFooterCell::count(QStringLiteral("SName"))});
    m_grid->view()->setFocusPolicy(Qt::ClickFocus);
    auto* info = new QGroupBox(QStringLiteral(" 信息 "), this);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_clock);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(info, 1);
    resize(720, 620);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TimeClock::tick);
    connect(m_shift, &QComboBox::currentIndexChanged, this, &TimeClock::shiftChosen);
    // The lookup and the clocking both start from Enter in this field, through numberEntered.
    connect(m_number, &QLineEdit::returnPressed, this, &TimeClock::numberEntered);
    // A number edited after the lookup no longer belongs to the person shown.
    connect(m_number, &QLineEdit::textEdited, this, [this] {
        m_name->clear();
        m_department->clear();
        m_duty->clear();
    });
    connect(ok, &QPushButton::clicked, this, &TimeClock::clockNow);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    const Result<QList<ShiftRule>> shifts = m_service.shifts();
    // m_shifts is filled before the items are added, so the index change raised by the first
    // addItem already finds its rule.
    m_shifts = shifts.valueOr(QList<ShiftRule>());
    for (const ShiftRule& shift : std::as_const(m_shifts)) {
        m_shift->addItem(shift.name);
    }
    // Also called directly, which covers an empty list where no signal fires; in that case the
    // hours label is cleared.
    shiftChosen(m_shift->currentIndex());
    reloadOpenRows();
    // tick runs once before the timer starts, so the label is not blank for the first second.
    tick();
    m_timer->start();
    m_number->setFocus();
}

void TimeClock::tick()
{
    m_clock->setText(DateTexts::timeText(m_context.clock().now().time()));
}

void TimeClock::shiftChosen(int index)
{
    // An index of -1 comes from an empty combo and clears the hours.
    if (index < 0 || index >= m_shifts.size()) {
        m_hours->clear();
        return;
    }
    const ShiftRule& shift = m_shifts.at(index);
    m_hours->setText(DateTexts::timeText(shift.start) + QStringLiteral("  至  ") +
                     DateTexts::timeText(shift.end));
}

void TimeClock::numberEntered()
{
    // A filled name means the lookup has been done and the number not edited since, because
    // textEdited clears the name. So this Enter clocks the person.
    if (!m_name->text().isEmpty()) {
        clockNow();
        return;
    }
    const Result<ClockStaff> found = m_service.staff(m_number->text());
    if (!found) {
        showRefusal(this, found.refusal());
        // An unknown number is cleared so the next one can be typed fresh.
        m_number->clear();
        m_number->setFocus();
        return;
    }
    m_name->setText(found->name);
    m_department->setText(found->department);
    m_duty->setText(found->duty);
}

void TimeClock::clockNow()
{
    // Clocking needs a looked-up person; without one, focus just returns to the number field.
    if (m_name->text().isEmpty()) {
        m_number->setFocus();
        return;
    }
    // Shared refusal handler: focus goes to the shift combo when the refusal names the shift, and
    // to the number field otherwise.
    const auto refused = [this](const Refusal& refusal) {
        showRefusal(this, refusal);
        if (refusal.hasFocus() && refusal.focusAs<Field>() == Field::Shift) {
            m_shift->setFocus();
        } else {
            m_number->setFocus();
        }
    };
    const QString number = m_number->text();
    // The number is checked again before the question; the ClockStaff returned is not used
    // further.
    if (const Result<ClockStaff> checked = m_service.check(number); !checked) {
        refused(checked.refusal());
        return;
    }
    if (!MessageBox::question(this, TimeClockService::questionTitle(),
                              TimeClockService::question())) {
        return;
    }
    // One moment, after the answer, for the serial, the times and the dates.
    ClockRequest request{number, m_shift->currentText(), m_context.clock().now()};
    // plan works from the request without clocking, and its leavesEarly flag decides whether the
    // second question is asked.
    const Result<ClockPlan> plan = m_service.plan(request);
    if (!plan) {
        refused(plan.refusal());
        return;
    }
    if (plan->leavesEarly) {
        if (!MessageBox::question(this, TimeClockService::earlyQuestionTitle(),
                                  TimeClockService::earlyQuestion())) {
            return;
        }
        // The early-leave flag is set on the same request, so clock uses the same moment that plan
        // saw.
        request.leaveEarly = true;
    }
    const Result<ClockOutcome> done = m_service.clock(request);
    if (!done) {
        refused(done.refusal());
        return;
    }
    // The person fields clear only on success; after any refusal they stay in place for another
    // try.
    clearPerson();
    reloadOpenRows();
}

void TimeClock::clearPerson()
{
    m_number->clear();
    m_name->clear();
    m_department->clear();
    m_duty->clear();
    m_number->setFocus();
}

void TimeClock::reloadOpenRows()
{
    const Result<GridRows> rows = m_service.openRows();
    if (!rows) {
        showRefusal(this, rows.refusal());
    }
    // A failed read shows its refusal and leaves the grid empty.
    m_grid->setRows(rows.valueOr(GridRows()));
}
