/*
 * Builds the query bar: a key field with the member-number filter, a date range seeded from the
 * application clock's today, and query and exit buttons re-emitted as signals. When readsCards is
 * set it adds a read-card button and a window-wide F2. query() reads the key and both dates as
 * they stand. pressF2 reads a card through readMemberCard, puts the number in the key and emits
 * queryRequested.
 */
#include "gui/frontdesk/consumption_query_bar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/shell/app_context.h"
#include "gui/card/member_card.h"
#include "gui/widgets/date_range_edits.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/named.h"

ConsumptionQueryBar::ConsumptionQueryBar(AppContext& context, const QString& keyLabel,
                                         bool readsCards, QWidget* parent)
    : QGroupBox(QStringLiteral("查询条件"), parent), m_context(context)
{
    setObjectName(QStringLiteral("queryGroupBox"));
    m_key = named(new QLineEdit(this), QStringLiteral("keyLineEdit"));
    installMemberNumberFilter(m_key);
    auto* label = new QLabel(keyLabel, this);
    label->setBuddy(m_key);
    // Today comes from the application clock, not the system date.
    const DateRangeEdits range = makeDateRangeEdits(this, m_context.clock().now().date());
    m_from = range.from;
    m_to = range.to;

    m_query = named(new QPushButton(QStringLiteral("查  询 (&Q)"), this),
                    QStringLiteral("queryPushButton"));
    m_query->setDefault(true);
    m_exit = named(new QPushButton(QStringLiteral("退  出 (&E)"), this),
                   QStringLiteral("exitPushButton"));
    m_exit->setAutoDefault(false);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(label);
    keyRow->addWidget(m_key);
    keyRow->addWidget(new QLabel(QStringLiteral("提示: 支持模糊查询"), this));
    keyRow->addStretch();
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    dateRow->addWidget(m_from);
    dateRow->addWidget(new QLabel(QStringLiteral("至"), this));
    dateRow->addWidget(m_to);
    dateRow->addStretch();
    dateRow->addWidget(m_query);
    dateRow->addWidget(m_exit);
    if (readsCards) {
        m_readCard = named(new QPushButton(QStringLiteral("读IC卡(F2)"), this),
                           QStringLiteral("readCardPushButton"));
        m_readCard->setAutoDefault(false);
        dateRow->addWidget(m_readCard);
        // Without a reader the button does nothing, whereas F2 goes straight to pressF2, which
        // then focuses the key.
        connect(m_readCard, &QPushButton::clicked, this, [this] {
            if (m_context.flags.IsICCard) {
                pressF2();
            }
        });
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        // The shortcut fires from anywhere in the bar's window, not only when the bar has focus.
        f2->setContext(Qt::WindowShortcut);
        connect(f2, &QShortcut::activated, this, &ConsumptionQueryBar::pressF2);
    }
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(keyRow);
    rows->addLayout(dateRow);

    connect(m_query, &QPushButton::clicked, this, &ConsumptionQueryBar::queryRequested);
    connect(m_exit, &QPushButton::clicked, this, &ConsumptionQueryBar::exitRequested);
}

ListQuery ConsumptionQueryBar::query() const
{
    // The dates are passed as shown, with no from-before-to check here.
    return {m_key->text(), m_from->date(), m_to->date()};
}

void ConsumptionQueryBar::pressF2()
{
    if (!m_context.flags.IsICCard) {
        m_key->setFocus();
        return;
    }
    // The card dialog walks up from this window to find the main window it centres on.
    const std::optional<QString> number = readMemberCard(window(), m_context);
    // On cancel or with no reader the key keeps its text and no query runs.
    if (!number) {
        return;
    }
    m_key->setText(*number);
    emit queryRequested();
}
