/*
 * Holds the fixed table that pairs each menu caption, or a screen's own caption, with an ASCII
 * anchor in the manual and a flag for whether the section has a picture. The table is built once
 * on first use and lives for the rest of the program. helpTopic searches it by exact caption, and
 * picturePath derives the picture's relative path from the anchor, so anchors double as file
 * names.
 */
#include "gui/shell/help_topics.h"

QString HelpTopic::picturePath() const
{
    // For the anchor "front-desk" this gives "help/front-desk.png".
    return QString::fromUtf16(HelpPictureFolder) + u'/' + anchor + QStringLiteral(".png");
}

const QList<HelpTopic>& helpTopics()
{
    // A function-local static is initialised once, thread-safely, and never moves afterward. That
    // is why helpTopic can return pointers into it.
    static const QList<HelpTopic> topics = [] {
        // The picture flag defaults to true. Only the exit and manual entries pass false.
        const auto t = [](const char16_t* caption, const char* anchor, bool picture = true) {
            // Anchors are plain ASCII, so fromLatin1 reads them as written.
            return HelpTopic{QString::fromUtf16(caption), QString::fromLatin1(anchor), picture};
        };
        // Captions must match the menu texts and window titles character for character, because
        // lookups compare them exactly. Renaming a menu entry without changing it here leaves F1
        // on that screen at the manual's start.
        return QList<HelpTopic>{
            // 营业管理
            t(u"会员消费排行榜", "member-spending-ranking"),
            t(u"会员存款排行榜", "member-deposit-ranking"),
            t(u"商品销售排行榜", "product-sales-ranking"),
            t(u"营业年消费明细表", "yearly-sales"),
            t(u"营业年计次消费明细表", "yearly-count-sales"),
            t(u"退出", "exit", false),
            // 收银管理
            t(u"前台收银", "front-desk"),
            t(u"收银交班", "shift-handover"),
            t(u"班次查询", "shift-query"),
            t(u"会员消费查询明细表", "sales-query"),
            t(u"会员计次消费查询明细表", "count-sales-query"),
            // 会员管理
            t(u"会员管理", "member-list"),
            t(u"会员余额/余次查询", "member-balance-query"),
            t(u"会员发卡", "card-issue"),
            t(u"会员存款", "deposit"),
            t(u"计次充值", "count-recharge"),
            t(u"会员提现", "withdrawal"),
            t(u"会员密码修改/清除", "member-password"),
            t(u"会员销卡", "card-cancel"),
            t(u"会员有效期续期", "member-renewal"),
            t(u"会员换卡", "card-change"),
            t(u"会员批量发卡/销卡", "batch-cards"),
            t(u"会员信息变更", "member-info-change"),
            t(u"会员开卡明细表", "list-card-issues"),
            t(u"会员存款明细表", "list-deposits"),
            t(u"会员计次充值明细表", "list-count-recharges"),
            t(u"会员提现明细表", "list-withdrawals"),
            t(u"会员换卡明细表", "list-card-changes"),
            t(u"会员销卡明细表", "list-card-cancels"),
            t(u"会员续期明细表", "list-renewals"),
            t(u"会员信息更变明细表", "list-info-changes"),
            // 会员服务
            t(u"会员生日提醒", "birthday-reminder"),
            t(u"会员余额不足提醒", "balance-reminder"),
            t(u"会员余次不足提醒", "count-reminder"),
            t(u"会员即将到期提醒", "expiry-reminder"),
            // 员工管理
            t(u"员工管理", "staff"),
            t(u"考勤设置", "attendance-settings"),
            t(u"员工考勤", "time-clock"),
            t(u"考勤明细", "attendance-details"),
            t(u"员工奖罚", "rewards"),
            t(u"奖罚明细", "reward-details"),
            t(u"月薪核算", "monthly-salary"),
            // 商品管理
            t(u"商品入库", "stock-in"),
            t(u"商品出库", "stock-out"),
            t(u"顾客退货", "customer-return"),
            t(u"库存盘查", "inventory-check"),
            t(u"商品入库汇总报表(商品方式)", "stock-in-by-product"),
            t(u"商品入库汇总报表(入库方式)", "stock-in-by-kind"),
            t(u"商品出库汇总报表(商品方式)", "stock-out-by-product"),
            t(u"商品出库汇总报表(出库方式)", "stock-out-by-kind"),
            // 收支管理
            t(u"收支登记", "income-register"),
            t(u"收支明细", "income-details"),
            t(u"收支项目年报表", "income-year-report"),
            // 积分管理
            t(u"会员积分设置", "points-settings"),
            t(u"礼品设置", "gifts"),
            t(u"会员积分修改/清零", "points-adjustment"),
            t(u"积分返现/返次/兑换礼品查询", "points-redemption-query"),
            t(u"会员积分返现", "points-cashback"),
            t(u"会员积分返次", "points-count-back"),
            t(u"会员积分兑换礼品", "gift-exchange"),
            // 基本配置
            t(u"本单位信息", "unit-info"),
            t(u"供应商管理", "suppliers"),
            t(u"商品品种管理", "products"),
            t(u"会员等级设置", "member-levels"),
            t(u"会员存款方式", "deposit-methods"),
            t(u"计次充值方式", "recharge-ways"),
            // 系统配置
            t(u"修改登录密码", "own-password"),
            t(u"系统用户管理", "system-users"),
            t(u"数据字典管理", "data-dictionary"),
            t(u"数据库管理", "database-maintenance"),
            t(u"系统参数配置", "system-configuration"),
            t(u"用户参数配置", "user-configuration"),
            // 帮助
            t(u"关于本软件", "about"),
            t(u"软件教程", "manual", false),
            t(u"操作向导", "operation-guide"),
            // Reached from other screens.
            t(u"系统登录", "login"),
            t(u"找零", "change-window"),
            t(u"计次消费", "count-consumption"),
        };
    }();
    // The same list is returned on every call, so its addresses stay valid for the program's life.
    return topics;
}

const HelpTopic* helpTopic(const QString& caption)
{
    // A linear scan over about eighty entries on each F1 press.
    for (const HelpTopic& topic : helpTopics()) {
        // The comparison is exact and case-sensitive, and the first entry with an equal caption is
        // returned.
        if (topic.caption == caption) {
            return &topic;
        }
    }
    // An unknown caption gives nullptr, which anchorOf turns into an empty anchor.
    return nullptr;
}
