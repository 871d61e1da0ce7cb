// Files of member numbers for the batch screens, chosen by the operator:
// any file at all. Either a clear refusal naming a line the file has, or
// numbers that the number fields would take: trimmed, no blanks or control
// characters, at most 18 characters, a-z capitalised, in file order.

#include <QRegularExpression>

#include "core/members/member_batch_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const Result<QStringList> parsed = MemberBatchFile::parse(bytes);
    const int lineCount = int(bytes.count('\n')) + 1;
    if (!parsed) {
        const QString message = parsed.refusal().message;
        if (message == MemberBatchFile::noNumbers()) {
            // Only blank lines. A BOM opening the file or a line is no
            // character (the file's and the first line's may both be there).
            const QList<QByteArray> lines = bytes.split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QByteArrayView line = lines[i];
                for (int boms = i == 0 ? 2 : 1; boms > 0 && line.startsWith("\xEF\xBB\xBF");
                     --boms) {
                    line = line.sliced(3);
                }
                FUZZ_CHECK(QString::fromUtf8(line).trimmed().isEmpty());
            }
            return 0;
        }
        static const QRegularExpression badLine(
            QStringLiteral("\\A对不起, 文件第 ([0-9]+) 行不是有效的会员编号!\\z"));
        const QRegularExpressionMatch match = badLine.match(message);
        FUZZ_CHECK(match.hasMatch());
        const int line = match.captured(1).toInt();
        FUZZ_CHECK(line >= 1 && line <= lineCount);
        return 0;
    }
    const QStringList& numbers = parsed.value();
    FUZZ_CHECK(!numbers.isEmpty());
    FUZZ_CHECK(numbers.size() <= lineCount);
    qsizetype from = 0;
    const QString text = QString::fromUtf8(bytes).toUpper();
    for (const QString& number : numbers) {
        FUZZ_CHECK(!number.isEmpty());
        FUZZ_CHECK_EQUAL(number, number.trimmed());
        FUZZ_CHECK(number.toUcs4().size() <= MemberBatchFile::MaxNumberLength);
        for (const QChar c : number) {
            FUZZ_CHECK(!(c >= u'a' && c <= u'z'));
            FUZZ_CHECK(!c.isSpace());
            FUZZ_CHECK(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
            FUZZ_CHECK(c != QChar::ReplacementCharacter || bytes.contains("\xEF\xBF\xBD"));
        }
        // In file order, each on its own line.
        const qsizetype at = text.indexOf(number.toUpper(), from);
        FUZZ_CHECK(at >= from);
        from = at + number.size();
    }
    // What the file lists reads the same when saved as the screen lists it.
    const Result<QStringList> again = MemberBatchFile::parse(numbers.join(u'\n').toUtf8());
    FUZZ_CHECK(again && again.value() == numbers);
    return 0;
}
