/*
 * Turns the bytes of a member-number text file into a list of capitalised numbers, refusing the
 * whole file at its first bad line. load() opens the file, refuses it above MaxFileBytes or on a
 * read error, and hands the bytes to parse(). parse() splits the lines, decodes each as strict
 * UTF-8 and checks it with validNumber() before capitalised() adds it.
 */
#include "core/members/member_batch_file.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// A file of this size is no list of member numbers (10^6 numbers of 18
// characters fit well below it).
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

bool validNumber(const QString& number)
{
    if (number.isEmpty()) {
        return false;
    }
    qsizetype characters = 0;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c.isSpace() || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format) {
            return false;
        }
        // A surrogate pair is one character.
        if (!(c.isHighSurrogate() && i + 1 < number.size() && number.at(i + 1).isLowSurrogate())) {
            // Skipped for the high half of a surrogate pair, so a pair counts once: 17 letters
            // plus one emoji count 18 and pass.
            ++characters;
        }
    }
    return characters <= MemberBatchFile::MaxNumberLength;
}

QString capitalised(QString number)
{
    for (QChar& c : number) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return number;
}

}  // namespace

Result<QStringList> MemberBatchFile::parse(const QByteArray& bytes)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF")) {
        rest = rest.sliced(3);
    }
    QStringList numbers;
    int lineNumber = 0;
    while (!rest.isEmpty()) {
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // NUL ends a C string and would cut the number short further on.
        if (line.contains('\0')) {
            return Refusal::refused(badLine(lineNumber));
        }
        // A fresh decoder for each line, so an invalid sequence is reported against the line that
        // holds it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(line);
        if (decoder.hasError()) {
            return Refusal::refused(badLine(lineNumber));
        }
        const QString number = text.trimmed();
        if (number.isEmpty()) {
            continue;
        }
        if (!validNumber(number)) {
            return Refusal::refused(badLine(lineNumber));
        }
        numbers.append(capitalised(number));
    }
    if (numbers.isEmpty()) {
        return Refusal::refused(noNumbers());
    }
    return numbers;
}

Result<QStringList> MemberBatchFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refusal::refused(unreadable(path));
    }
    // Checked before readAll(), so an oversized file is never read into memory.
    if (file.size() > MaxFileBytes) {
        return Refusal::refused(tooLarge());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Refusal::refused(unreadable(path));
    }
    return parse(bytes);
}
