/*
 * Shows the program's message boxes or, while recording is on, stores each request in one
 * process-wide Recorder instead. Every public entry calls record() first and builds a QMessageBox
 * only when that returns false. The information-style entries share showInformation, which arms
 * TimedClose before the box exists so that the countdown catches the new window. Questions build
 * their own Yes/No box. In recording mode question() takes the next queued answer, or true when
 * none is queued, and every setRecording call empties that queue.
 */
#include "gui/widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/widgets/timed_close.h"

namespace {

// Reached only through recorder(). shown keeps growing until clearShown, and answers is used from
// the front.
struct Recorder {
    bool recording = false;
    QList<MessageBox::Shown> shown;
    QList<bool> answers;
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

const QString InformationTitle = QStringLiteral("信息");
// Blanks that widened() appends: 22 for information-style boxes and 41 for questions.
constexpr int InformationBlanks = 22;
constexpr int QuestionBlanks = 41;

// True means the box was recorded and the caller must not show it. With recording off, nothing is
// stored.
bool record(MessageBox::Kind kind, const QString& title, const QString& text, int timeoutMs)
{
    Recorder& r = recorder();
    if (!r.recording) {
        return false;
    }
    r.shown.append({kind, title, text, timeoutMs});
    return true;
}

void showInformation(QWidget* parent, const QString& title, const QString& text, int timeoutMs,
                     QMessageBox::Icon icon = QMessageBox::Information)
{
    // Armed before the box exists: the countdown takes the first new window.
    if (timeoutMs > 0) {
        // A timeout of 0 or less never arms TimedClose, so the box waits for OK.
        TimedClose::SetDlgAutoClose(timeoutMs, true, false);
    }
    QMessageBox box(icon, title, MessageBox::widened(text, InformationBlanks), QMessageBox::Ok,
                    parent);
    box.exec();
}

}  // namespace

// Pads only at the end. For example, a 3-character text with 22 blanks becomes 25 characters.
QString MessageBox::widened(const QString& text, int blanks)
{
    return text + QString(blanks, QLatin1Char(' '));
}

void MessageBox::information(QWidget* parent, const QString& text, int timeoutMs)
{
    if (!record(Kind::Information, InformationTitle, text, timeoutMs)) {
        showInformation(parent, InformationTitle, text, timeoutMs);
    }
}

void MessageBox::informationUntimed(QWidget* parent, const QString& text)
{
    if (!record(Kind::Information, InformationTitle, text, 0)) {
        showInformation(parent, InformationTitle, text, 0);
    }
}

void MessageBox::plain(QWidget* parent, const QString& text)
{
    plainTimed(parent, text, 0);
}

void MessageBox::plainTimed(QWidget* parent, const QString& text, int timeoutMs)
{
    // The program's title; no application display name is set (Qt would
    // append it to every window title).
    const QString title = QStringLiteral("会员卡务中心");
    if (!record(Kind::Plain, title, text, timeoutMs)) {
        showInformation(parent, title, text, timeoutMs, QMessageBox::NoIcon);
    }
}

void MessageBox::notice(QWidget* parent, const QString& title, const QString& text)
{
    if (!record(Kind::Notice, title, text, 0)) {
        showInformation(parent, title, text, 0, QMessageBox::NoIcon);
    }
}

bool MessageBox::question(QWidget* parent, const QString& title, const QString& text)
{
    if (record(Kind::Question, title, text, 0)) {
        Recorder& r = recorder();
        // An empty queue answers Yes, so a test that queues nothing takes the Yes path.
        return r.answers.isEmpty() ? true : r.answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Information, title, widened(text, QuestionBlanks),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Any result other than No gives true, including the default Yes.
    return box.exec() != QMessageBox::No;
}

void MessageBox::setRecording(bool on)
{
    recorder().recording = on;
    // Either switch drops the queued answers but keeps what was already recorded.
    recorder().answers.clear();
}

void MessageBox::setNextAnswer(bool yes)
{
    recorder().answers.append(yes);
}

QList<MessageBox::Shown> MessageBox::shown()
{
    return recorder().shown;
}

MessageBox::Shown MessageBox::last()
{
    const auto& shown = recorder().shown;
    // An empty record gives a Plain entry with an empty title and text and no timeout, so callers
    // need no check.
    return shown.isEmpty() ? Shown{Kind::Plain, {}, {}, 0} : shown.last();
}

QStringList MessageBox::shownTexts()
{
    QStringList texts;
    for (const Shown& s : recorder().shown) {
        texts.append(s.text);
    }
    return texts;
}

void MessageBox::clearShown()
{
    recorder().shown.clear();
}
