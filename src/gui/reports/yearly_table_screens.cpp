/*
 * Builds the help-menu entries for the two yearly tables. Each entry opens a modal
 * YearlyTableScreen of its own kind, and that screen lives only while exec runs.
 */
#include "gui/reports/yearly_table_screen.h"
#include "gui/shell/screens.h"

// The two yearly tables, one screen class for both.
QList<ScreenEntry> yearlyTableScreens()
{
    QList<ScreenEntry> entries;
    // Money comes first and Counts second, so the entries appear in that order.
    for (const YearlyTables::Kind kind : {YearlyTables::Kind::Money, YearlyTables::Kind::Counts}) {
        // The kind is captured by value, so each entry keeps its own kind after the loop moves on.
        entries.append({YearlyTables::caption(kind), [kind](QWidget* parent, AppContext& context) {
                            YearlyTableScreen screen(context, kind, parent);
                            screen.exec();
                        }});
    }
    return entries;
}
