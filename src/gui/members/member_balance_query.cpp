/*
 * Shows members' balances and remaining counts in a grid, for a number typed in or read from an IC
 * card. Enter in the number field, the query button and a card read all end in query(), which
 * loads MemberBalanceQuery's row source for the field's text. With IC cards enabled, F2 and the
 * read button read a card, and a single-shot timer reads one automatically after the first show.
 * Exporting is checked against the login user's rights first.
 */
#include "gui/members/member_balance_query.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/card/member_card.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/refusal_message.h"

MemberBalanceQueryScreen::MemberBalanceQueryScreen(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_query(context.database().connection()),
      m_rights(context.database().connection(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("memberBalanceQueryDialog"));
    setWindowTitle(QStringLiteral("会员余额/余次查询"));

    auto* search = new QGroupBox(QStringLiteral(" 会员查询 "), this);
    search->setObjectName(QStringLiteral("queryGroupBox"));
    m_numberEdit = new QLineEdit(search);
    m_numberEdit->setObjectName(QStringLiteral("numberLineEdit"));
    installMemberNumberFilter(m_numberEdit);
    // The filter catches Enter in this field and runs query(), so the key never reaches a button
    // or the dialog.
    m_numberEdit->installEventFilter(this);
    m_queryButton = new QPushButton(QStringLiteral("会员查询 &Q"), search);
    m_queryButton->setObjectName(QStringLiteral("queryPushButton"));
    m_readCardButton = new QPushButton(QStringLiteral("读IC卡(F2)"), search);
    m_readCardButton->setObjectName(QStringLiteral("readCardPushButton"));
    m_returnButton = new QPushButton(QStringLiteral("返  回 &E"), this);
    m_returnButton->setObjectName(QStringLiteral("returnPushButton"));
    // No button becomes the default, so Enter is left to the number field's filter.
    for (QPushButton* button : {m_queryButton, m_readCardButton, m_returnButton}) {
        button->setAutoDefault(false);
    }
    auto* row = new QHBoxLayout(search);
    row->addWidget(new QLabel(QStringLiteral("会员编号："), search));
    row->addWidget(m_numberEdit, 1);
    row->addWidget(m_queryButton);
    row->addWidget(m_readCardButton);

    auto* results = new QGroupBox(QStringLiteral(" 查询结果 "), this);
    results->setObjectName(QStringLiteral("resultGroupBox"));
    m_grid = new DataGrid(results);
    m_grid->setObjectName(QStringLiteral("balanceDataGrid"));
    m_grid->setColumns(MemberBalanceQuery::columns());
    m_grid->setFooter(MemberBalanceQuery::footer());
    // With export guarded, the grid's export request goes through exportRequested() and its rights
    // check.
    m_grid->setExportGuarded(true);
    auto* resultLayout = new QVBoxLayout(results);
    resultLayout->addWidget(m_grid);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_returnButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(results, 1);
    layout->addLayout(bottom);

    m_autoRead.setSingleShot(true);
    m_autoRead.setInterval(AutoReadDelayMs);
    connect(&m_autoRead, &QTimer::timeout, this, &MemberBalanceQueryScreen::readCard);
    connect(m_queryButton, &QPushButton::clicked, this, &MemberBalanceQueryScreen::query);
    connect(m_readCardButton, &QPushButton::clicked, this, [this] {
        if (m_context.flags.IsICCard) {
            readCard();
        }
    });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] {
        // Without IC cards, F2 still returns the focus to the number field.
        if (m_context.flags.IsICCard) {
            readCard();
        } else {
            m_numberEdit->setFocus();
        }
    });
    connect(m_grid, &DataGrid::exportRequested, this, &MemberBalanceQueryScreen::exportRequested);
    connect(m_returnButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 520);

    // Every member on opening, the focus on the number.
    query();
    m_numberEdit->setFocus();
}

void MemberBalanceQueryScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show focuses the field and starts the delayed card read; later shows start
    // nothing.
    if (!m_opened) {
        m_opened = true;
        m_numberEdit->setFocus();
        if (m_context.flags.IsICCard) {
            m_autoRead.start();
        }
    }
}

bool MemberBalanceQueryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_numberEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            query();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MemberBalanceQueryScreen::query()
{
    // The focus moves to the grid only when loading succeeds and finds at least one row. Otherwise
    // it stays where it was.
    if (m_grid->setRowSource(m_query.source(m_numberEdit->text())) && m_grid->rowCount() > 0) {
        m_grid->view()->setFocus();
    }
}

void MemberBalanceQueryScreen::readCard()
{
    const std::optional<QString> number = readMemberCard(this, m_context);
    // An empty result leaves the number field and the grid unchanged.
    if (!number) {
        return;
    }
    m_numberEdit->setText(*number);
    query();
}

void MemberBalanceQueryScreen::exportRequested()
{
    // Rights are checked at each export, not once at opening.
    const Result<> allowed = m_rights.mayExport();
    if (!allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    m_grid->exportToExcel();
}
