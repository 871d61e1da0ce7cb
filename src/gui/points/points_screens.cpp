/*
 * Lists the four menu entries for the points settings, the gift settings, the points adjustment
 * and the redemption query; each builds its dialog with the given parent and context and runs it
 * modally, returning when it closes.
 */
#include "gui/points/gift_settings.h"
#include "gui/points/points_adjustment.h"
#include "gui/points/points_redemption_query.h"
#include "gui/points/points_settings.h"
#include "gui/shell/screens.h"

// The menu entries of the points rules, gifts, adjustment and redemption list.
QList<ScreenEntry> pointsScreens()
{
    // These entries give only a caption and a launcher, without the third value the redemption
    // entries pass.
    return {
        {QStringLiteral("会员积分设置"),
         [](QWidget* parent, AppContext& context) {
             MemberPoints screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("礼品设置"),
         [](QWidget* parent, AppContext& context) {
             PointProSet screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("会员积分修改/清零"),
         [](QWidget* parent, AppContext& context) {
             PointSet screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("积分返现/返次/兑换礼品查询"),
         [](QWidget* parent, AppContext& context) {
             PointCashingQuery screen(context, parent);
             screen.exec();
         }},
    };
}
