#pragma once

#include <QString>
#include <optional>

class QWidget;

// A one-line input box; nullopt when cancelled. Test seam: queued answers
// (nullopt for Cancel) are returned instead of showing the box.
class InputBox {
public:
    static std::optional<QString> getText(QWidget* parent, const QString& title,
                                          const QString& prompt, const QString& text = {});
    static void queueAnswer(std::optional<QString> answer);
    static void clearQueue();
    static int pendingAnswers();
};
