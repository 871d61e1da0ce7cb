/*
 * Without the IC-card flag it only tells the operator to choose the reader. Otherwise it claims a
 * card, reads it back and reports each member number. It stops silently when either dialog is
 * cancelled.
 */
#include "gui/card/card_test.h"

#include "core/shell/app_context.h"
#include "gui/card/member_card.h"
#include "gui/widgets/message_box.h"

void runCardTest(QWidget* parent, AppContext& context)
{
    if (!context.flags.IsICCard) {
        MessageBox::information(
            parent,
            QStringLiteral("请先选择\"感应式IC卡读写器(ZT-QX-U)\"并保存, 按F5刷新后再测试!"));
        return;
    }
    const auto claimed = claimMemberCard(parent, context);
    if (!claimed) {
        return;
    }
    MessageBox::information(parent, QStringLiteral("写卡成功, 会员编号: %1").arg(*claimed));
    const auto read = readMemberCard(parent, context);
    if (!read) {
        return;
    }
    MessageBox::information(parent, QStringLiteral("读卡成功, 会员编号: %1").arg(*read));
}
