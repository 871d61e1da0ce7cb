#include "gui/members/deposit_methods.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/store/money.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Digits only; a lone "0" takes no further digit unless it is replaced.
class WholeYuanValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*pos*/) const override
    {
        for (const QChar c : input) {
            if (!c.isDigit() || c.unicode() > 127) {
                return Invalid;
            }
        }
        if (input.size() > 1 && input.startsWith(QLatin1Char('0'))) {
            return Invalid;
        }
        return Acceptable;
    }
};

}  // namespace

DepositMethods::DepositMethods(AppContext& context, QWidget* parent)
    : QDialog(parent), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("depositMethodsDialog"));
    setWindowTitle(QStringLiteral("会员存款方式"));

    auto* group = new QGroupBox(QStringLiteral("存款优惠方式"), this);
    group->setObjectName(QStringLiteral("methodsGroupBox"));
    m_grid = new DataGrid(group);
    m_grid->setObjectName(QStringLiteral("methodDataGrid"));
    m_grid->setColumns(DepositMethodService::columns());
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_addButton = button(QStringLiteral("添  加(&A)"), QStringLiteral("addPushButton"));
    m_deleteButton = button(QStringLiteral("删  除(&D)"), QStringLiteral("deletePushButton"));
    auto* back = button(QStringLiteral("返  回(&E)"), QStringLiteral("returnPushButton"));
    auto* confirm = button(QStringLiteral("添  加(&O)"), QStringLiteral("confirmPushButton"));
    auto* cancel = button(QStringLiteral("取  消(&C)"), QStringLiteral("cancelPushButton"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("entryPanelWidget"));
    m_amountEdit = new QLineEdit(m_panel);
    m_amountEdit->setObjectName(QStringLiteral("amountLineEdit"));
    m_bonusEdit = new QLineEdit(m_panel);
    m_bonusEdit->setObjectName(QStringLiteral("bonusLineEdit"));
    for (QLineEdit* edit : {m_amountEdit, m_bonusEdit}) {
        edit->setMaxLength(DepositMethodService::FieldLength);
        edit->setValidator(new WholeYuanValidator(edit));
    }
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("存款"), m_panel));
    sentence->addWidget(m_amountEdit);
    sentence->addWidget(new QLabel(QStringLiteral("元赠送"), m_panel));
    sentence->addWidget(m_bonusEdit);
    sentence->addWidget(new QLabel(QStringLiteral("元."), m_panel));
    sentence->addStretch();
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(confirm);
    panelButtons->addWidget(cancel);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(sentence);
    panelLayout->addLayout(panelButtons);
    m_panel->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_addButton, m_deleteButton, back}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_panel);
    resize(420, ClientHeight);

    connect(m_addButton, &QPushButton::clicked, this, &DepositMethods::showPanel);
    connect(cancel, &QPushButton::clicked, this, &DepositMethods::hidePanel);
    connect(confirm, &QPushButton::clicked, this, &DepositMethods::addMethod);
    connect(m_deleteButton, &QPushButton::clicked, this, &DepositMethods::removeMethod);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    reload();
}

void DepositMethods::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    reload();
    m_grid->view()->setFocus();
}

void DepositMethods::reload()
{
    Result<GridRows> rows = m_service.rows();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
}

void DepositMethods::showPanel()
{
    m_amountEdit->setText(QStringLiteral("100"));
    m_bonusEdit->setText(QStringLiteral("0"));
    m_panel->show();
    resize(width(), ClientHeightWithPanel);
    m_addButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_amountEdit->setFocus();
    m_amountEdit->selectAll();
}

void DepositMethods::hidePanel()
{
    m_amountEdit->clear();
    m_bonusEdit->clear();
    m_panel->hide();
    m_addButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    resize(width(), ClientHeight);
}

void DepositMethods::addMethod()
{
    if (const Result<> added = m_service.add(m_amountEdit->text(), m_bonusEdit->text()); !added) {
        const Refusal& refusal = added.refusal();
        showRefusal(this, refusal);
        if (refusal.hasFocus()) {
            QLineEdit* edit = refusal.focusAs<DepositMethodService::Field>() ==
                                      DepositMethodService::Field::Amount
                                  ? m_amountEdit
                                  : m_bonusEdit;
            edit->setFocus();
        }
        return;
    }
    hidePanel();
    reload();
}

void DepositMethods::removeMethod()
{
    if (!MessageBox::question(this, DepositMethodService::removeQuestionTitle(),
                              DepositMethodService::removeQuestion())) {
        return;
    }
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    const Decimal threshold = Money::fromColumn(m_grid->currentValue(QStringLiteral("Moneys")));
    const qint64 yuan = Decimal::intDiv(threshold, Decimal::fromInt(1));
    if (const Result<> removed = m_service.remove(yuan); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
    m_grid->view()->setFocus();
}
