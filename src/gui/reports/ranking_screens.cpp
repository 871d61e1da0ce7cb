/*
 * Lists the three ranking menu entries. Each is captioned by Ranking::caption and opens a modal
 * RankingScreen of its kind.
 */
#include "gui/reports/ranking_screen.h"
#include "gui/shell/screens.h"

namespace {

ScreenEntry entry(RankingKind kind)
{
    // kind is captured by value, so each entry keeps its own kind.
    return {Ranking::caption(kind), [kind](QWidget* parent, AppContext& context) {
                RankingScreen screen(kind, context, parent);
                screen.exec();
            }};
}

}  // namespace

// The three rankings of "营业管理".
QList<ScreenEntry> rankingScreens()
{
    return {entry(RankingKind::MemberSpending), entry(RankingKind::MemberDeposits),
            entry(RankingKind::ProductSales)};
}
