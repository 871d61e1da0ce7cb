// SimulatedCard.txt, edited by hand or by `corvantis-cli card`: any bytes.
// A file is either refused naming a line it has, or read into a reader
// state that saves and reads back as the same state.

#include <QFile>
#include <QRegularExpression>

#include "core/card/simulated_card_file.h"
#include "fuzz_support.h"

namespace {

// Truncates the file so that a longer file from an earlier run leaves no tail behind the new
// bytes.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray read(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Whatever parseUid or parseBlock accepts must round-trip: the lower-case hex of the bytes equals
// the trimmed, lower-cased text. The text is therefore bare hex digits with only surrounding
// whitespace. A UID is 4, 7 or 10 bytes; a block is 16.
void checkHex(const QString& text)
{
    if (const auto uid = SimulatedCardFile::parseUid(text)) {
        FUZZ_CHECK(uid->size() == 4 || uid->size() == 7 || uid->size() == 10);
        FUZZ_CHECK_EQUAL(QString::fromLatin1(uid->toHex()), text.trimmed().toLower());
    }
    if (const auto block = SimulatedCardFile::parseBlock(text)) {
        FUZZ_CHECK_EQUAL(block->size(), qsizetype(16));
        FUZZ_CHECK_EQUAL(QString::fromLatin1(block->toHex()), text.trimmed().toLower());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    // The same input feeds both the hex parsers and the file loader.
    checkHex(QString::fromUtf8(bytes));

    const QString path = FuzzSupport::scratchFolder() + QStringLiteral("/SimulatedCard.txt");
    write(path, bytes);
    SimulatedCardFile file(path);
    if (!file.load()) {
        // Not anchored: the message only has to contain " line N: not understood: " somewhere.
        static const QRegularExpression refusal(QStringLiteral(" line ([0-9]+): not understood: "));
        const QRegularExpressionMatch match = refusal.match(file.errorString());
        FUZZ_CHECK(match.hasMatch());
        const int line = match.captured(1).toInt();
        FUZZ_CHECK(line >= 1 && line <= bytes.count('\n') + 1);
        // A refused file leaves no card on the reader.
        FUZZ_CHECK(!file.cardOnReader());
        return 0;
    }
    const auto card = file.cardOnReader();
    // The state that was loaded is saved, then loaded into a fresh object, which must hold the
    // same card.
    FUZZ_CHECK(file.save());
    const QByteArray saved = read(path);

    SimulatedCardFile again(path);
    FUZZ_CHECK(again.load());
    const auto cardAgain = again.cardOnReader();
    FUZZ_CHECK_EQUAL(cardAgain.has_value(), card.has_value());
    if (card) {
        FUZZ_CHECK_EQUAL(cardAgain->uid, card->uid);
        FUZZ_CHECK_EQUAL(cardAgain->block1, card->block1);
    }
    FUZZ_CHECK(again.save());
    // A second save must give the same bytes as the first, so the saved form is stable after one
    // save.
    FUZZ_CHECK_EQUAL(read(path), saved);
    return 0;
}
