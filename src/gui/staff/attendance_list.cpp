/*
 * Lists attendance rows for a date range and an optional staff name in a grid. The constructor
 * sets the range from three months back up to today and fills the name box from
 * AttendanceDetailsQuery. It also defines the grid columns and a footer that counts rows. query
 * runs the same query class with the two dates and the name text and puts the result in the grid.
 * Nothing is loaded until the query button is pressed.
 */
#include "gui/staff/attendance_list.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/staff/attendance_details_query.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Shared setup for both ends of the range: year/month/day display and a calendar popup instead of
// spin-only editing.
QDateEdit* dateEdit(QWidget* parent, const QString& name, const QDate& date)
{
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

AttendanceList::AttendanceList(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("attendanceListDialog"));
    setWindowTitle(QStringLiteral("考勤明细"));
    // Today comes from the context clock, not the system time, so both default dates follow that
    // clock.
    const QDate today = context.clock().now().date();
    // addMonths clamps the day, so starting from the 31st gives the last day of a shorter month
    // three months back.
    m_from = dateEdit(this, QStringLiteral("fromEdit"), today.addMonths(-3));
    m_to = dateEdit(this, QStringLiteral("toEdit"), today);
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("nameCombo"));
    m_name->setEditable(true);
    // A failed lookup is silent: valueOr gives an empty list, and the user can still type a name
    // into the editable box.
    m_name->addItems(AttendanceDetailsQuery(context.database().connection())
                         .staffNames()
                         .valueOr(QStringList()));
    // Index -1 plus empty edit text starts the box blank rather than on the first name that
    // addItems selected.
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
    auto* find = new QPushButton(QStringLiteral("查  询(&Q)"), this);
    find->setObjectName(QStringLiteral("queryButton"));
    find->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("返  回(&E)"), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoDefault(false);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("attendanceGrid"));
    m_grid->setColumns({GridColumn::text(QStringLiteral("SCode"), QStringLiteral("员工编号")),
                        GridColumn::text(QStringLiteral("SName"), QStringLiteral("员工姓名")),
                        GridColumn::text(QStringLiteral("Shifts"), QStringLiteral("班次")),
                        GridColumn::text(QStringLiteral("GoWork"), QStringLiteral("上班时间")),
                        GridColumn::text(QStringLiteral("AfterWork"), QStringLiteral("下班时间")),
                        GridColumn::text(QStringLiteral("Status"), QStringLiteral("说明")),
                        GridColumn::date(QStringLiteral("KPDate"), QStringLiteral("日期"))});
    // Footer puts a label under the number column and the row count under the name column.
    m_grid->setFooter({GridFooterCell::label(QStringLiteral("SCode"), QStringLiteral("记录数:")),
                       GridFooterCell::count(QStringLiteral("SName"))});

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_to);
    bar->addWidget(new QLabel(QStringLiteral("员工姓名："), this));
    bar->addWidget(m_name, 1);
    bar->addWidget(find);
    bar->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    resize(900, 540);

    connect(find, &QPushButton::clicked, this, &AttendanceList::query);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void AttendanceList::query()
{
    const Result<GridRows> rows = AttendanceDetailsQuery(m_context.database().connection())
                                      .rows(m_from->date(), m_to->date(), m_name->currentText());
    // On failure the refusal is shown and valueOr yields empty rows, so results from an earlier
    // query are cleared rather than left on screen.
    if (!rows) {
        showRefusal(this, rows.refusal());
    }
    m_grid->setRows(rows.valueOr(GridRows()));
}
