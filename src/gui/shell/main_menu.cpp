/*
 * Builds the main menu as plain data: an ordered list of top menus, each holding its entries with
 * a caption, an optional shortcut and a hidden flag. The main window creates its menu bar from
 * this list in order. It ties each entry to a slot or a screen by comparing caption text, so a
 * caption here must match the caption that the screen lists and the window's constants use,
 * character for character.
 */
#include "gui/shell/main_menu.h"

QList<MainMenu> mainMenuLayout()
{
    // Keeps each entry to one short call: the UTF-16 literal becomes a QString, an empty
    // QKeySequence means no shortcut, and entries are visible unless hidden is passed as true.
    const auto e = [](const char16_t* caption, QKeySequence shortcut = {}, bool hidden = false) {
        return MainMenuEntry{QString::fromUtf16(caption), shortcut, hidden};
    };
    // The order here is the order on the menu bar and within each menu. "经营状况" is the only hidden
    // entry; it still gets an action, so a shortcut or a rights lookup can reach it by caption.
    return {
        {QStringLiteral("营业管理"),
         {e(u"会员消费排行榜"), e(u"会员存款排行榜"), e(u"商品销售排行榜"),
          e(u"营业年消费明细表"), e(u"营业年计次消费明细表"), e(u"经营状况", {}, true),
          e(u"退出", QKeySequence(Qt::CTRL | Qt::Key_Q))}},
        {QStringLiteral("收银管理"),
         {e(u"前台收银", QKeySequence(Qt::CTRL | Qt::Key_Z)),
          e(u"收银交班", QKeySequence(Qt::CTRL | Qt::Key_F)),
          e(u"班次查询", QKeySequence(Qt::CTRL | Qt::Key_I)),
          e(u"会员消费查询明细表", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q)),
          e(u"会员计次消费查询明细表")}},
        {QStringLiteral("会员管理"),
         {e(u"会员管理", QKeySequence(Qt::CTRL | Qt::Key_M)), e(u"会员余额/余次查询"),
          e(u"会员发卡", QKeySequence(Qt::Key_F8)), e(u"会员存款", QKeySequence(Qt::Key_F9)),
          e(u"计次充值", QKeySequence(Qt::Key_F10)), e(u"会员提现"), e(u"会员密码修改/清除"),
          e(u"会员销卡"), e(u"会员有效期续期"), e(u"会员换卡"), e(u"会员批量发卡/销卡"),
          e(u"会员信息变更"), e(u"会员开卡明细表"), e(u"会员存款明细表"),
          e(u"会员计次充值明细表"), e(u"会员提现明细表"), e(u"会员换卡明细表"),
          e(u"会员销卡明细表"), e(u"会员续期明细表"), e(u"会员信息更变明细表")}},
        {QStringLiteral("会员服务"),
         {e(u"会员生日提醒"), e(u"会员余额不足提醒"), e(u"会员余次不足提醒"),
          e(u"会员即将到期提醒")}},
        {QStringLiteral("员工管理"),
         {e(u"员工管理"), e(u"考勤设置"), e(u"员工考勤", QKeySequence(Qt::Key_F11)), e(u"考勤明细"),
          e(u"员工奖罚"), e(u"奖罚明细"), e(u"月薪核算")}},
        {QStringLiteral("商品管理"),
         {e(u"商品入库"), e(u"商品出库"), e(u"顾客退货"), e(u"库存盘查"),
          e(u"商品入库汇总报表(商品方式)"), e(u"商品入库汇总报表(入库方式)"),
          e(u"商品出库汇总报表(商品方式)"), e(u"商品出库汇总报表(出库方式)")}},
        {QStringLiteral("收支管理"), {e(u"收支登记"), e(u"收支明细"), e(u"收支项目年报表")}},
        {QStringLiteral("积分管理"),
         {e(u"会员积分设置"), e(u"礼品设置"), e(u"会员积分修改/清零"),
          e(u"积分返现/返次/兑换礼品查询"), e(u"会员积分返现"), e(u"会员积分返次"),
          e(u"会员积分兑换礼品")}},
        {QStringLiteral("基本配置"),
         {e(u"本单位信息"), e(u"供应商管理"), e(u"商品品种管理"), e(u"会员等级设置"),
          e(u"会员存款方式"), e(u"计次充值方式")}},
        {QStringLiteral("系统配置"),
         {e(u"修改登录密码"), e(u"系统用户管理"), e(u"数据字典管理"), e(u"数据库管理"),
          e(u"系统参数配置"), e(u"用户参数配置")}},
        {QStringLiteral("帮助"),
         {e(u"关于本软件"), e(u"软件教程", QKeySequence(Qt::Key_F1)), e(u"操作向导")}},
    };
}
