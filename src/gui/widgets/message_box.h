#pragma once

#include <QList>
#include <QString>

class QWidget;

// The program's message boxes. Information boxes are titled "信息" and close
// by themselves (5 s unless a caller says otherwise); questions are Yes/No,
// titled after the action and never timed. Texts are given without the
// widening blanks; the boxes append them.
//
// Test seam: in recording mode nothing is shown; every box is recorded and
// questions take the answers queued with setNextAnswer (Yes when none).
class MessageBox {
public:
    enum class Kind { Information, Question, Plain, Notice };
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        int timeoutMs;  // 0: not timed
    };

    static constexpr int DefaultTimeoutMs = 5000;

    // Timed information box titled "信息".
    static void information(QWidget* parent, const QString& text, int timeoutMs = DefaultTimeoutMs);
    // Information box titled "信息" that waits for the operator.
    static void informationUntimed(QWidget* parent, const QString& text);
    // A plain box titled with the application title.
    static void plain(QWidget* parent, const QString& text);
    // The same plain box, closing by itself (recorded as Kind::Plain).
    static void plainTimed(QWidget* parent, const QString& text, int timeoutMs = DefaultTimeoutMs);
    // A box with an own title, an OK button and no icon, not timed.
    static void notice(QWidget* parent, const QString& title, const QString& text);
    // Yes/No; true unless the answer is No.
    static bool question(QWidget* parent, const QString& title, const QString& text);

    static void setRecording(bool on);
    static void setNextAnswer(bool yes);
    static QList<Shown> shown();
    static Shown last();
    static QStringList shownTexts();
    static void clearShown();

    static QString widened(const QString& text, int blanks);
};
