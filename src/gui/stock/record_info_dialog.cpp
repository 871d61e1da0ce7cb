/*
 * Builds the shared button row of the one-record forms and keeps the auto-close check box in step
 * with its Sysconfig key. A subclass constructs the frame, lays out its fields and then calls
 * finishLayout once; OK and clear run its save and clear overrides. After a good add the subclass
 * calls closeOrClear, which accepts or clears depending on the box, and done writes the box state
 * back on every way out.
 */
#include "gui/stock/record_info_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/message_box.h"

RecordInfoDialog::RecordInfoDialog(AppContext& context, Mode mode, SysconfigKeys::Key autoCloseKey,
                                   QWidget* parent)
    : QDialog(parent), m_context(context), m_mode(mode), m_autoCloseKey(autoCloseKey)
{
}

void RecordInfoDialog::finishLayout(QLayout* fields)
{
    auto* ok = new QPushButton(
        m_mode == Mode::Add ? QStringLiteral("确  定 (&O)") : QStringLiteral("保  存 (&S)"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    auto* clearButton = new QPushButton(QStringLiteral("清  空 (&C)"), this);
    clearButton->setObjectName(QStringLiteral("clearPushButton"));
    clearButton->setVisible(m_mode == Mode::Add);
    auto* back = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    back->setObjectName(QStringLiteral("returnPushButton"));
    for (QPushButton* button : {ok, clearButton, back}) {
        // With no button auto-default, Enter in the subclass's fields triggers none of the three
        // buttons.
        button->setAutoDefault(false);
    }
    m_autoClose = new QCheckBox(QStringLiteral("自动关闭窗口"), this);
    m_autoClose->setObjectName(QStringLiteral("autoCloseCheckBox"));
    m_autoClose->setChecked(m_context.sysconfig().readBool(m_autoCloseKey, true));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_autoClose);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(clearButton);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &RecordInfoDialog::save);
    connect(clearButton, &QPushButton::clicked, this, &RecordInfoDialog::clear);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void RecordInfoDialog::closeOrClear()
{
    // accept() goes through the overridden done, so the box state is written on this path too.
    if (m_autoClose->isChecked()) {
        accept();
    } else {
        clear();
    }
}

// Relies on finishLayout having created m_autoClose; calling done before that dereferences a null
// pointer.
void RecordInfoDialog::done(int result)
{
    // Every way out keeps the "自动关闭窗口" state.
    Sysconfig config = m_context.sysconfig();
    // A failed write is only reported; the dialog still closes with the given result.
    if (!config.writeBool(m_autoCloseKey, m_autoClose->isChecked())) {
        MessageBox::information(this, config.lastError());
    }
    QDialog::done(result);
}
