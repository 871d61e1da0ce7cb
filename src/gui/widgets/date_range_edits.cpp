/*
 * Creates the from and to date edits as children of parent, both calendar pop-ups in the same
 * format, with from set three months before today and to set to today.
 */
#include "gui/widgets/date_range_edits.h"

#include <QDateEdit>

#include "gui/widgets/named.h"

DateRangeEdits makeDateRangeEdits(QWidget* parent, QDate today)
{
    const DateRangeEdits range{named(new QDateEdit(parent), "fromDateEdit"),
                               named(new QDateEdit(parent), "toDateEdit")};
    for (QDateEdit* date : {range.from, range.to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    range.from->setDate(today.addMonths(-3));
    range.to->setDate(today);
    return range;
}
