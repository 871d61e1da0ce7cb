/*
 * Asks for one line of text, returning nullopt on Cancel. When answers are queued, the earliest
 * queued one is returned instead and no dialog is shown.
 */
#include "gui/widgets/input_box.h"

#include <QInputDialog>
#include <QList>

namespace {
QList<std::optional<QString>>& queue()
{
    // A function-local static: one process-wide queue, made on first use.
    static QList<std::optional<QString>> answers;
    return answers;
}
}  // namespace

std::optional<QString> InputBox::getText(QWidget* parent, const QString& title,
                                         const QString& prompt, const QString& text)
{
    if (!queue().isEmpty()) {
        // First in, first out: answers come back in the order they were queued.
        return queue().takeFirst();
    }
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return answer;
}

void InputBox::queueAnswer(std::optional<QString> answer)
{
    queue().append(std::move(answer));
}

void InputBox::clearQueue()
{
    queue().clear();
}

int InputBox::pendingAnswers()
{
    return int(queue().size());
}
