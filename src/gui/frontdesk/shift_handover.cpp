/*
 * Builds the cashier handover dialog. It shows the shift serial, the shift names, the figures
 * since the last handover and the next operators, then writes the handover and switches the
 * session to the next cashier. A single timestamp, taken when the dialog is built, is used for
 * both the serial and the figures. load() fills everything once from ShiftHandoverService and
 * ShiftTotals; if a part fails, its refusal is shown and its fields stay empty. handOver() then
 * runs in a fixed order: local guard, password verification, confirmation, the write, the session
 * switch, the receipt, and accept().
 */
#include "gui/frontdesk/shift_handover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/receipts/receipt_printing.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The value labels of ShiftFigures::labelledLines(), in its order; the last
// three stand in the " 上缴 " group.
const QStringList FigureNames = {
    QStringLiteral("periodLabel"),         QStringLiteral("consumptionTotalLabel"),
    QStringLiteral("depositTotalLabel"),   QStringLiteral("countRechargeMoneyLabel"),
    QStringLiteral("countsConsumedLabel"), QStringLiteral("countsRechargedLabel"),
    QStringLiteral("pointsGivenLabel"),    QStringLiteral("pointsUsedLabel"),
    QStringLiteral("cashIncomeLabel"),     QStringLiteral("bankCardIncomeLabel"),
    QStringLiteral("cashHandedOverLabel"),
};
// Of the eleven FigureNames, indices 8 to 10 go to the handed-in group and indices 0 to 7 to the
// shift information group (11 - 3 = 8).
constexpr int HandedInFigures = 3;

}  // namespace

// m_service is built from m_totals, so m_totals must stay declared before m_service in the header.
// Members are initialized in declaration order, not in the order listed here.
ShiftHandover::ShiftHandover(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_opened(context.clock().now()),
      m_totals(context.database().connection(), context.sysconfig()),
      m_service(context.database().connection(), context.session.LoginUser, m_totals)
{
    setObjectName(QStringLiteral("shiftHandoverDialog"));
    setWindowTitle(QStringLiteral("收银交班"));

    auto* info =
        named(new QGroupBox(QStringLiteral(" 班次信息 "), this), QStringLiteral("shiftGroupBox"));
    auto* handedIn =
        named(new QGroupBox(QStringLiteral(" 上缴 "), this), QStringLiteral("handedInGroupBox"));
    m_serialLabel = named(new QLabel(info), QStringLiteral("serialLabel"));
    m_shiftName = named(new QComboBox(info), QStringLiteral("shiftNameComboBox"));
    m_shiftName->setEditable(false);
    m_operatorLabel = named(new QLabel(info), QStringLiteral("operatorLabel"));
    m_remark = named(new QLineEdit(info), QStringLiteral("remarkLineEdit"));
    m_remark->setMaxLength(ShiftHandoverService::RemarkMaxLength);
    m_nextOperator = named(new QComboBox(info), QStringLiteral("nextOperatorComboBox"));
    m_nextOperator->setEditable(false);
    m_password = named(new QLineEdit(info), QStringLiteral("passwordLineEdit"));
    m_password->setMaxLength(ShiftHandoverService::PasswordMaxLength);
    m_password->setEchoMode(QLineEdit::Password);

    auto* infoForm = new QFormLayout(info);
    auto* handedInForm = new QFormLayout(handedIn);
    infoForm->addRow(QStringLiteral("班次流水号："), m_serialLabel);
    infoForm->addRow(QStringLiteral("该班班次："), m_shiftName);
    // Captions come with the figures (load()); placeholders keep the order.
    for (qsizetype i = 0; i < FigureNames.size(); ++i) {
        // Example: with 11 names, i = 7 (pointsUsedLabel) still lands in the info form, and i = 8
        // (cashIncomeLabel) starts the handed-in form.
        const bool inInfo = i < FigureNames.size() - HandedInFigures;
        QWidget* group = inInfo ? info : handedIn;
        auto* value = named(new QLabel(group), FigureNames.at(i));
        // Each caption label is named after its value label plus "Caption". load() finds it again
        // by that name, so the two names must stay paired.
        auto* caption = named(new QLabel(group), FigureNames.at(i) + QStringLiteral("Caption"));
        m_figureLabels.append(value);
        (inInfo ? infoForm : handedInForm)->addRow(caption, value);
    }
    infoForm->addRow(QStringLiteral("本班操作员："), m_operatorLabel);
    infoForm->addRow(QStringLiteral("用户备注："), m_remark);
    auto* nextRow = new QHBoxLayout;
    nextRow->addWidget(m_nextOperator, 1);
    nextRow->addWidget(new QLabel(ShiftHandoverService::nextOperatorHint(), info));
    infoForm->addRow(QStringLiteral("下一班操作员："), nextRow);
    infoForm->addRow(QStringLiteral("登录密码："), m_password);

    m_print =
        named(new QCheckBox(QStringLiteral("打印票据"), this), QStringLiteral("printCheckBox"));
    m_handOver = named(new QPushButton(QStringLiteral("交  班 (&S)"), this),
                       QStringLiteral("handOverPushButton"));
    m_cancel = named(new QPushButton(QStringLiteral("取  消 (&E)"), this),
                     QStringLiteral("cancelPushButton"));
    // Enter in the password field hands over, as the button does.
    m_handOver->setDefault(true);
    // Cancel never becomes the default when it has the focus, so Enter keeps triggering the
    // hand-over button.
    m_cancel->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_print);
    bottom->addStretch();
    bottom->addWidget(m_handOver);
    bottom->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(handedIn);
    layout->addLayout(bottom);

    connect(m_handOver, &QPushButton::clicked, this, &ShiftHandover::handOver);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_print->setChecked(m_context.sysconfig().readBool(SysconfigKeys::Printer::PrintShift, false));
    // load() can show refusal message boxes from inside the constructor, before the dialog itself
    // is on screen.
    load();
    m_password->setFocus();
}

void ShiftHandover::load()
{
    m_operatorLabel->setText(m_context.session.LoginUser);
    // On failure m_serial stays empty, and handOver() later refuses to proceed because of that.
    if (const Result<QString> serial = m_service.serialAt(m_opened); serial) {
        m_serial = *serial;
    } else {
        showRefusal(this, serial.refusal());
    }
    m_serialLabel->setText(m_serial);
    if (const Result<QStringList> names = m_service.shiftNames(); names) {
        m_shiftName->addItems(*names);
        // An empty list leaves no current item, so currentText() returns an empty shift name when
        // handing over.
        m_shiftName->setCurrentIndex(names->isEmpty() ? -1 : 0);
    } else {
        showRefusal(this, names.refusal());
    }

    const Result<ShiftFigures> figures = m_totals.at(m_opened);
    if (figures) {
        m_figures = *figures;
    } else {
        showRefusal(this, figures.refusal());
    }
    // Without figures the captions stand with zeros, and handing over stays
    // impossible.
    const QList<QPair<QString, QString>> lines =
        (m_figures ? *m_figures : ShiftFigures()).labelledLines();
    // Bounded by both lists, so more or fewer lines than labels never index out of range. Any
    // surplus labels keep their empty text.
    for (qsizetype i = 0; i < m_figureLabels.size() && i < lines.size(); ++i) {
        auto* caption =
            findChild<QLabel*>(m_figureLabels.at(i)->objectName() + QStringLiteral("Caption"));
        caption->setText(lines.at(i).first);
        m_figureLabels.at(i)->setText(lines.at(i).second);
    }
    if (!m_figures) {
        // The first value label, the period, is blanked instead of showing a default value.
        m_figureLabels.first()->clear();
    }

    if (const Result<QStringList> next = m_service.nextOperators(); next) {
        m_nextOperator->addItems(*next);
        m_nextOperator->setCurrentIndex(next->isEmpty() ? -1 : 0);
    } else {
        showRefusal(this, next.refusal());
    }
}

void ShiftHandover::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    // Saves the print box on every close, including cancel, so the choice is remembered either
    // way.
    if (!config.writeBool(SysconfigKeys::Printer::PrintShift, m_print->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("Printer/PrintShift could not be written");
    }
    QDialog::done(result);
}

// Shows the refusal, then moves the focus to the field it names. Remark and password text is
// selected so that retyping replaces it.
void ShiftHandover::showRefusalAt(const Refusal& refusal)
{
    showRefusal(this, refusal);
    if (!refusal.hasFocus()) {
        return;
    }
    switch (refusal.focusAs<ShiftHandoverService::Field>()) {
        case ShiftHandoverService::Field::ShiftName:
            m_shiftName->setFocus();
            break;
        case ShiftHandoverService::Field::Remark:
            m_remark->setFocus();
            m_remark->selectAll();
            break;
        case ShiftHandoverService::Field::NextOperator:
            m_nextOperator->setFocus();
            break;
        case ShiftHandoverService::Field::Password:
            m_password->setFocus();
            m_password->selectAll();
            break;
    }
}

void ShiftHandover::handOver()
{
    // Guards against a failed load(). Without figures or a serial there is nothing valid to write,
    // so the write-failed message is shown.
    if (!m_figures || m_serial.isEmpty()) {
        MessageBox::information(this, ShiftHandoverService::writeFailedMessage());
        return;
    }
    const QString next = m_nextOperator->currentText();
    const QString password = m_password->text();
    // The password is verified before the confirmation question, so a wrong password is reported
    // without asking first.
    if (const Result<> verified = m_service.verify(next, password); !verified) {
        showRefusalAt(verified.refusal());
        return;
    }
    if (!MessageBox::question(this, ShiftHandoverService::confirmTitle(),
                              ShiftHandoverService::confirmQuestion())) {
        return;
    }
    // Read before the session is replaced below. Afterwards, LoginUser would name the next cashier
    // instead of the one handing over.
    const QString handingOver = m_context.session.LoginUser;
    const QString shiftName = m_shiftName->currentText();
    const QString remark = m_remark->text();
    const Result<ShiftHandoverOutcome> outcome =
        m_service.handover({m_serial, shiftName, m_figures->window, remark, next, password});
    if (!outcome) {
        showRefusalAt(outcome.refusal());
        return;
    }
    // The row is written: the next cashier is the operator from now on.
    m_context.session = outcome->session;
    // Runs only after the row is written and the session switched. Nothing after the write in this
    // method reverses it.
    printReceiptAfterOperation(
        this, m_context, outcome->receipt(shiftName, handingOver, remark, m_print->isChecked()));
    accept();
}
