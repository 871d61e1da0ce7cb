/*
 * Lists the three menu entries for spending member points; each builds its dialog on the stack and
 * runs it modally, with cash and uses sharing the PointsRedemption class told apart by Kind.
 */
#include "gui/points/gift_exchange.h"
#include "gui/points/points_redemption.h"
#include "gui/shell/screens.h"

// The menu entries of the points redemptions: cash, uses and gifts.
QList<ScreenEntry> pointsRedemptionScreens()
{
    // Each entry carries a trailing true that the entries of pointsScreens leave out.
    return {
        {QStringLiteral("会员积分返现"),
         [](QWidget* parent, AppContext& context) {
             PointsRedemption screen(context, PointsRedemption::Kind::Cash, parent);
             screen.exec();
         },
         true},
        {QStringLiteral("会员积分返次"),
         [](QWidget* parent, AppContext& context) {
             PointsRedemption screen(context, PointsRedemption::Kind::Uses, parent);
             screen.exec();
         },
         true},
        {QStringLiteral("会员积分兑换礼品"),
         [](QWidget* parent, AppContext& context) {
             GiftExchange screen(context, parent);
             screen.exec();
         },
         true},
    };
}
