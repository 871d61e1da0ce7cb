/*
 * Builds the bottom row of a one-action dialog: the auto-close check box, a stretch, then the
 * action and back buttons, all children of the dialog, with back wired to reject. Only back is
 * connected here; the caller connects the action and reads the check box.
 */
#include "gui/widgets/action_bar.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "gui/widgets/named.h"

ActionBar makeActionBar(QDialog* dialog, const QString& actionText, const QString& actionName)
{
    ActionBar bar{};
    bar.action = named(new QPushButton(actionText, dialog), actionName);
    bar.back = named(new QPushButton(QStringLiteral("返  回 (&E)"), dialog),
                     QStringLiteral("returnPushButton"));
    // Enter belongs to the dialog's fields, never to a button.
    bar.action->setAutoDefault(false);
    bar.back->setAutoDefault(false);
    bar.autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), dialog),
                          QStringLiteral("autoCloseCheckBox"));
    bar.layout = new QHBoxLayout;
    bar.layout->addWidget(bar.autoClose);
    bar.layout->addStretch();
    bar.layout->addWidget(bar.action);
    bar.layout->addWidget(bar.back);
    // Back only rejects; the action button gets no connection here, so each dialog decides what it
    // does and whether the check box closes it afterwards.
    QObject::connect(bar.back, &QPushButton::clicked, dialog, &QDialog::reject);
    return bar;
}
