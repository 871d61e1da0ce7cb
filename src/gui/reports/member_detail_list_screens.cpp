/*
 * Turns each MemberDetailList from MemberDetailLists::all into a menu entry under its menuCaption.
 * Each entry opens a modal MemberDetailListScreen of that kind.
 */
#include "gui/reports/member_detail_list_screen.h"
#include "gui/shell/screens.h"

// The eight member detail lists under their menu captions.
QList<ScreenEntry> memberDetailListScreens()
{
    QList<ScreenEntry> entries;
    for (const MemberDetailList& list : MemberDetailLists::all()) {
        // The kind is copied out so the lambda captures a value, not the loop variable.
        const MemberDetailKind kind = list.kind;
        entries.append({list.menuCaption, [kind](QWidget* parent, AppContext& context) {
                            MemberDetailListScreen screen(kind, context, parent);
                            screen.exec();
                        }});
    }
    return entries;
}
