/*
 * Reads and writes the simulated reader's state text file. The file has one OnReader line for the
 * card on the reader and Card lines mapping each seen UID to its block 1. load either accepts the
 * whole file or nothing, and it clears all state on the first bad line. The edits made by put and
 * remove live in memory until save replaces the file in one step. cardOnReader answers the current
 * card with its stored block, or a blank block for a UID without one.
 */
#include "core/card/simulated_card_file.h"

#include <QFile>
#include <QSaveFile>

#include "core/card/card_reader.h"
#include "core/store/installation.h"

namespace {

// The text is trimmed, every character must be a hex digit of either case, and the length must be
// twice one of the sizes. "04a1b2c3" gives 4 bytes; 9 digits, or empty text, give nullopt.
std::optional<QByteArray> parseHex(const QString& text, std::initializer_list<int> sizes)
{
    const QString digits = text.trimmed();
    for (const QChar c : digits) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        if (!hex) {
            return std::nullopt;
        }
    }
    for (const int size : sizes) {
        if (digits.size() == 2 * size) {
            return QByteArray::fromHex(digits.toLatin1());
        }
    }
    return std::nullopt;
}

QByteArray hexText(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

}  // namespace

SimulatedCardFile::SimulatedCardFile(QString filePath) : m_filePath(std::move(filePath)) {}

QString SimulatedCardFile::pathIn(const Installation& installation)
{
    return installation.path(QStringLiteral("SimulatedCard.txt"));
}

std::optional<QByteArray> SimulatedCardFile::parseUid(const QString& text)
{
    return parseHex(text, {4, 7, 10});
}

std::optional<QByteArray> SimulatedCardFile::parseBlock(const QString& text)
{
    return parseHex(text, {CardReader::BlockSize});
}

bool SimulatedCardFile::load()
{
    // Clearing first means a failed or partial read never leaves state from an earlier load.
    m_onReader.clear();
    m_blocks.clear();
    m_error.clear();
    QFile file(m_filePath);
    // A missing file is not an error: the reader is simply empty.
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(m_filePath, file.errorString());
        return false;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Blank lines and lines starting with '#' are ignored; line numbers still count them.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Any bad line makes the whole file count as empty, with the line and its number in
        // errorString.
        const auto bad = [&] {
            m_error = QStringLiteral("%1 line %2: not understood: %3")
                          .arg(m_filePath)
                          .arg(lineNumber)
                          .arg(line);
            m_onReader.clear();
            m_blocks.clear();
            return false;
        };
        // "OnReader=" with nothing after it means no card; save writes exactly that for an empty
        // reader. Of several OnReader lines the last one wins.
        if (line.startsWith(QLatin1String("OnReader="))) {
            const QString value = line.mid(9).trimmed();
            if (value.isEmpty()) {
                m_onReader.clear();
                continue;
            }
            const auto uid = parseUid(value);
            if (!uid) {
                return bad();
            }
            m_onReader = *uid;
        } else if (line.startsWith(QLatin1String("Card="))) {
            // Exactly two space-separated fields are required: a UID and a 32-digit block.
            const QStringList parts = line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const auto uid = parts.size() == 2 ? parseUid(parts.at(0)) : std::nullopt;
            const auto block = parts.size() == 2 ? parseBlock(parts.at(1)) : std::nullopt;
            if (!uid || !block) {
                return bad();
            }
            // A repeated UID replaces the earlier block.
            m_blocks.insert(*uid, *block);
        } else {
            return bad();
        }
    }
    return true;
}

bool SimulatedCardFile::save()
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; an unsuccessful
    // commit leaves the old file intact.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString());
        return false;
    }
    QByteArray text =
        "# Simulated card reader: the card on it and block 1 of every card it has seen.\n"
        "# Change it with: corvantis-cli card put|blank|remove|show\n";
    // The comment header written above is skipped by load.
    text += "OnReader=" + hexText(m_onReader) + '\n';
    // QMap iterates in key order, so the Card lines come out sorted by UID.
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        text += "Card=" + hexText(it.key()) + ' ' + hexText(it.value()) + '\n';
    }
    file.write(text);
    if (!file.commit()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_filePath, file.errorString());
        return false;
    }
    return true;
}

std::optional<SimulatedCardFile::Card> SimulatedCardFile::cardOnReader() const
{
    if (m_onReader.isEmpty()) {
        return std::nullopt;
    }
    // A UID on the reader without a Card line reads as a blank block of 16 zero bytes.
    return Card{m_onReader, m_blocks.value(m_onReader, QByteArray(CardReader::BlockSize, '\0'))};
}

void SimulatedCardFile::put(const QByteArray& uid, std::optional<QByteArray> block1)
{
    m_onReader = uid;
    if (block1) {
        // A given block replaces the stored one; without one, an existing block is kept and a new
        // UID starts blank.
        m_blocks.insert(uid, *block1);
    } else if (!m_blocks.contains(uid)) {
        m_blocks.insert(uid, QByteArray(CardReader::BlockSize, '\0'));
    }
}
