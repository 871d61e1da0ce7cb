/*
 * Builds one member detail list dialog from the MemberDetailList chosen by kind, which supplies
 * the caption, columns, footer and sortability. The bar holds a member number field, a date range
 * seeded with today, and query, back and card-read buttons. query sends the kind, the number text
 * and both dates to MemberDetailLists on the current connection, then replaces the grid's rows.
 * readCard fills the number from an IC card and then queries. The button and F2 both call
 * readCard, and fromKey tells them apart.
 */
#include "gui/reports/member_detail_list_screen.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/card/member_card.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/date_range_edits.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

MemberDetailListScreen::MemberDetailListScreen(MemberDetailKind kind, AppContext& context,
                                               QWidget* parent)
    : QDialog(parent), m_context(context), m_list(MemberDetailLists::of(kind))
{
    setObjectName(QStringLiteral("memberDetailListDialog"));
    setWindowTitle(m_list.caption);

    auto* caption = named(new QLabel(m_list.caption, this), QStringLiteral("captionLabel"));
    QFont large = caption->font();
    // The caption's point size is doubled, so a 9-point default font gives an 18-point bold
    // caption.
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    caption->setFont(large);
    caption->setAlignment(Qt::AlignCenter);

    m_number = named(new QLineEdit(this), QStringLiteral("memberNumberLineEdit"));
    installMemberNumberFilter(m_number);
    const DateRangeEdits range = makeDateRangeEdits(this, m_context.clock().now().date());
    m_from = range.from;
    m_to = range.to;
    // The default button also takes Enter in the number field.
    auto* query = named(new QPushButton(QStringLiteral("查 询(&Q)"), this),
                        QStringLiteral("queryPushButton"));
    query->setDefault(true);
    auto* back = named(new QPushButton(QStringLiteral("返  回(&E)"), this),
                       QStringLiteral("backPushButton"));
    auto* card = named(new QPushButton(QStringLiteral("读IC卡(F2)"), this),
                       QStringLiteral("readCardPushButton"));
    // With auto-default off, a focused back or card button does not take Enter, so Enter still
    // runs the query.
    for (QPushButton* button : {back, card}) {
        button->setAutoDefault(false);
    }

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("会员编号："), this));
    row->addWidget(m_number);
    row->addWidget(new QLabel(QStringLiteral("日期："), this));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(m_to);
    row->addStretch();
    row->addWidget(query);
    row->addWidget(back);
    row->addWidget(card);

    auto* frame =
        named(new QGroupBox(QStringLiteral(" 明细表 "), this), QStringLiteral("detailGroupBox"));
    m_grid = named(new DataGrid(frame), QStringLiteral("detailDataGrid"));
    m_grid->setColumns(m_list.columns);
    m_grid->setFooter(m_list.footer);
    m_grid->setSortable(m_list.sortable);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(row);
    layout->addWidget(frame, 1);
    resize(820, 520);

    connect(query, &QPushButton::clicked, this, &MemberDetailListScreen::query);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(card, &QPushButton::clicked, this, [this] { readCard(false); });
    // The shortcut belongs to the dialog, so F2 works whichever child widget has focus.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] { readCard(true); });

    // Focus starts in the number field, where Enter runs the default query button.
    m_number->setFocus();
}

void MemberDetailListScreen::query()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The number goes to the query exactly as typed, including when it is empty.
    Result<GridRows> rows = MemberDetailLists(m_context.database().connection())
                                .query(m_list.kind, m_number->text(), m_from->date(), m_to->date());
    QGuiApplication::restoreOverrideCursor();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
    // On a refusal the old rows and the focus stay as they were.
    m_grid->view()->setFocus();
}

// Without a card reader the key leads to the number field and the button
// does nothing.
void MemberDetailListScreen::readCard(bool fromKey)
{
    if (!m_context.flags.IsICCard) {
        if (fromKey) {
            m_number->setFocus();
        }
        return;
    }
    // When no number is read, readMemberCard returns nothing, and the field and grid are left
    // unchanged.
    const std::optional<QString> number = readMemberCard(this, m_context);
    if (!number) {
        return;
    }
    m_number->setText(*number);
    // A number read from the card replaces the field and starts a query at once, using the dates
    // currently set.
    query();
}
