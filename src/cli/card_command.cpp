/*
 * Runs the card command, which puts a card on the simulated reader, blanks it, removes it or shows
 * it; the card lives in a file inside the installation. runCardCommand checks the action and how
 * many arguments follow it, then parses the UID and the optional block 1. It makes sure the
 * installation is complete and that a new one has a database, then loads, changes and saves the
 * SimulatedCardFile. After any change it writes configuration notes on err. Every successful run
 * ends in printCard, which compares block 1 with the installation tag read from the database.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/card/card_reader.h"
#include "core/card/card_service.h"
#include "core/card/simulated_card_file.h"
#include "core/shell/database_settings.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// The tag comparison in printCard is a plain string equality on this upper-case text, with no
// separators.
QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The installation tag, when the installation has a database yet.
QString installationTag(const Installation& installation)
{
    // Only a file database can be missing. When its file does not exist, no open is tried and the
    // tag is empty.
    const DatabaseSettings settings =
        DatabaseSettings::read(Sysconfig(installation.sysconfigPath()));
    if (!settings.isServer() && !QFileInfo::exists(installation.databasePath())) {
        return {};
    }
    Database database(QStringLiteral("cli-card"));
    // A failed open also gives an empty tag, the same answer as having no database.
    if (!settings.open(database, installation)) {
        return {};
    }
    return database.installationTag();
}

void printCard(const CliCall& call, const Installation& installation, const SimulatedCardFile& file)
{
    // Empty after remove, or when no card is on the reader; then only that one line is printed.
    const auto card = file.cardOnReader();
    if (!card) {
        call.out << "no card on the simulated reader\n";
        return;
    }
    const QString block = hexText(card->block1);
    const QString tag = installationTag(installation);
    QString kind;
    // An all-zero block of CardReader::BlockSize bytes counts as blank. It is tested first, so a
    // blank card is never compared with the tag.
    if (card->block1 == QByteArray(CardReader::BlockSize, '\0')) {
        kind = QStringLiteral("blank");
    } else if (tag.isEmpty()) {
        kind = QStringLiteral("installation tag unknown: no database yet");
    } else {
        kind = block == tag ? QStringLiteral("this installation")
                            : QStringLiteral("another installation");
    }
    // [UserConfiguration] CardUID sets how many UID bytes make the member number; it is 4 when
    // unset.
    const int cardUidBytes = Sysconfig(installation.sysconfigPath())
                                 .readInteger(SysconfigKeys::UserConfiguration::CardUID, 4);
    call.out << "UID            " << hexText(card->uid) << '\n'
             << "block 1        " << block << " (" << kind << ")\n"
             << "member number  " << HexToDec(CardService::uidText(card->uid, cardUidBytes))
             << '\n';
}

// Cards put on the simulated reader are of no use while the program reads
// another reader; say so, but do as asked.
void noteConfiguration(const CliCall& call, const Installation& installation)
{
    const Sysconfig config(installation.sysconfigPath());
    // Trimmed and lower-cased, so " Simulated " passes.
    const QString backend =
        config.readString(SysconfigKeys::CardReader::Backend).trimmed().toLower();
    if (backend != QLatin1String("simulated")) {
        call.err << "note: [CardReader] Backend is not \"simulated\"; the program reads "
                    "another reader\n";
    }
    // A missing ReadDevice reads as 0, which also gives the note. Neither note changes the exit
    // code.
    if (config.readInteger(SysconfigKeys::UserConfiguration::ReadDevice, 0) != 2) {
        call.err << "note: [UserConfiguration] ReadDevice is not 2; the program has no card "
                    "functions\n";
    }
}

}  // namespace

int runCardCommand(CliCall& call)
{
    const QStringList& args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    const QString action = args.at(0);
    const qsizetype extra = args.size() - 1;
    // Counts after the action: put takes UID and an optional BLOCK1 (1 or 2), blank takes UID
    // only, remove and show take none. For example "put 04A1B2C3" gives extra 1 and is accepted,
    // while "show X" gives extra 1 and is refused.
    const bool known =
        (action == QLatin1String("put") && (extra == 1 || extra == 2)) ||
        (action == QLatin1String("blank") && extra == 1) ||
        ((action == QLatin1String("remove") || action == QLatin1String("show")) && extra == 0);
    if (!known) {
        return CliUsage;
    }

    std::optional<QByteArray> uid;
    std::optional<QByteArray> block;
    // extra is at least 1 only for put and blank, so uid holds a value whenever the put or blank
    // branch below dereferences it.
    if (extra >= 1) {
        uid = SimulatedCardFile::parseUid(args.at(1));
        if (!uid) {
            call.err << "card: a UID is 4, 7 or 10 bytes in hex digits (such as 04A1B2C3), not \""
                     << args.at(1) << "\"\n";
            return CliFailed;
        }
    }
    // With one argument to put, block stays nullopt. The usage says block 1 is then kept as the
    // card was left.
    if (extra == 2) {
        block = SimulatedCardFile::parseBlock(args.at(2));
        if (!block) {
            call.err << "card: block 1 is 32 hex digits, not \"" << args.at(2) << "\"\n";
            return CliFailed;
        }
    }

    Installation installation(call.home);
    if (!installation.complete()) {
        call.err << installation.errorString() << '\n';
        return CliFailed;
    }
    // A folder this command has just laid in must not be left without its
    // database: the program would then refuse to start there.
    if (installation.isNew()) {
        // This connection only creates the database file. It closes at the end of the block,
        // before installationTag opens its own connection under the same name.
        Database database(QStringLiteral("cli-card"));
        if (!database.open(installation.databasePath(), Database::CreateIfMissing)) {
            call.err << "cannot open " << installation.databasePath() << ": "
                     << database.errorString() << '\n';
            return CliFailed;
        }
    }
    SimulatedCardFile file(SimulatedCardFile::pathIn(installation));
    // A load error ends the command before anything is changed or printed, show included.
    if (!file.load()) {
        call.err << file.errorString() << '\n';
        return CliFailed;
    }
    // printCard reads from this same in-memory file, so after a successful save it shows the card
    // just written.
    if (action != QLatin1String("show")) {
        if (action == QLatin1String("put")) {
            file.put(*uid, block);
        } else if (action == QLatin1String("blank")) {
            // The blank block is BlockSize zero bytes, the same value printCard recognises as
            // blank.
            file.put(*uid, QByteArray(CardReader::BlockSize, '\0'));
        } else {
            file.remove();
        }
        if (!file.save()) {
            call.err << file.errorString() << '\n';
            return CliFailed;
        }
        noteConfiguration(call, installation);
    }
    printCard(call, installation, file);
    return CliOk;
}

QString cardCommandUsage()
{
    return QStringLiteral(
        "  card put UID [BLOCK1]\n"
        "                       put the card UID on the simulated reader; block 1 as the\n"
        "                       card was left (blank when new), or the 32 hex digits BLOCK1\n"
        "  card blank UID       put the card UID on the simulated reader as a blank card\n"
        "  card remove          take the card off the simulated reader\n"
        "  card show            the card on the simulated reader and its member number\n");
}
