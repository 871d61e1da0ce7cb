/*
 * Registers the shift handover dialog and the shift and consumption query dialogs as menu entries,
 * each opened modally through one template.
 */
#include "gui/frontdesk/member_consumer_query.h"
#include "gui/frontdesk/member_time_consumer_query.h"
#include "gui/frontdesk/shift_handover.h"
#include "gui/frontdesk/shift_query.h"
#include "gui/shell/screens.h"

namespace {

// Builds the dialog with the context and parent and runs it modally. As a local object, it is
// destroyed when exec() returns.
template <typename Screen>
void openScreen(QWidget* parent, AppContext& context)
{
    Screen screen(context, parent);
    screen.exec();
}

}  // namespace

// The menu entries of the shift handover and the consumption queries.
QList<ScreenEntry> shiftScreens()
{
    ScreenEntry handover{QStringLiteral("收银交班"), &openScreen<ShiftHandover>};
    // Only the handover entry is marked, and it is the one that replaces the session with the next
    // cashier's.
    handover.changesOperator = true;
    return {
        handover,
        {QStringLiteral("班次查询"), &openScreen<ShiftQuery>},
        {QStringLiteral("会员消费查询明细表"), &openScreen<MemberConsumerQuery>},
        {QStringLiteral("会员计次消费查询明细表"), &openScreen<MemberTimeConsumerQuery>},
    };
}
