/*
 * Runs the claim or read dialog modally and returns its member number. Both give nullopt without
 * the IC-card flag, before any dialog is built, and whenever the dialog doesn't end Accepted.
 */
#include "gui/card/member_card.h"

#include "core/shell/app_context.h"
#include "gui/card/read_card.h"
#include "gui/card/write_card.h"

namespace {

std::optional<QString> runDialog(CardPollDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.ICUID();
}

}  // namespace

std::optional<QString> readMemberCard(QWidget* parent, AppContext& context)
{
    if (!context.flags.IsICCard) {
        return std::nullopt;
    }
    ReadCard dialog(context, parent);
    return runDialog(dialog);
}

std::optional<QString> claimMemberCard(QWidget* parent, AppContext& context)
{
    if (!context.flags.IsICCard) {
        return std::nullopt;
    }
    WriteCard dialog(context, parent);
    return runDialog(dialog);
}
