/*
 * A list of status lines where each new line is inserted at the top. Its two context-menu actions
 * clear the list, or write every line, top to bottom, as UTF-8 text to a file the user picks.
 */
#include "gui/frontdesk/front_desk_status_list.h"

#include <QAction>
#include <QSaveFile>

#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"

FrontDeskStatusList::FrontDeskStatusList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("statusListWidget"));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The list never takes keyboard focus, so clicking it leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
    m_clear = new QAction(QStringLiteral("清  空 (&C)"), this);
    m_clear->setObjectName(QStringLiteral("clearStatusAction"));
    m_save = new QAction(QStringLiteral("保  存 (&S)"), this);
    m_save->setObjectName(QStringLiteral("saveStatusAction"));
    addAction(m_clear);
    addAction(m_save);
    connect(m_clear, &QAction::triggered, this, &QListWidget::clear);
    connect(m_save, &QAction::triggered, this, &FrontDeskStatusList::save);
}

void FrontDeskStatusList::addLine(const QString& line)
{
    // Row 0, so the newest line is always first.
    insertItem(0, line);
}

QStringList FrontDeskStatusList::lines() const
{
    QStringList all;
    all.reserve(count());
    for (int row = 0; row < count(); ++row) {
        all.append(item(row)->text());
    }
    return all;
}

void FrontDeskStatusList::save()
{
    const QString name = FileDialog::getSaveFileName(
        this, QStringLiteral("保存到"), QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"));
    if (name.isEmpty()) {
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(name);
    QByteArray text;
    for (const QString& line : lines()) {
        text += line.toUtf8() + '\n';
    }
    // A failed open, a short write or a failed commit all give the same message.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        MessageBox::information(this, QStringLiteral("对不起, 保存失败!"));
    }
}
