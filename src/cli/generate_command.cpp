/*
 * Runs the generate command. It reads the three counts and the seed, opens the installation's
 * database and hands the options to SampleData, then prints one tab-separated line per kind of row
 * made. Bad arguments return the usage code before any database is opened. A refusal from the
 * generator goes to err with the failure code.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/sample/sample_data.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// A count as typed: digits only, within what the generator takes.
bool readCount(const QString& text, int& count)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // Besides what toUInt accepts, the text must start with a digit and stay at or below
    // SampleData::MaxRows. Only then is the value written into the caller's count.
    if (!ok || text.isEmpty() || !text.at(0).isDigit() || value > uint(SampleData::MaxRows)) {
        return false;
    }
    count = int(value);
    return true;
}

// --members N --products N --sales N [--seed S], each at most once, in any
// order; at least one count.
bool readOptions(const QStringList& args, SampleOptions& options)
{
    QStringList seen;
    // Steps two at a time because every option here takes a value, so even positions hold names. A
    // name with no value after it, or one already in seen, is refused.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& name = args.at(i);
        if (i + 1 >= args.size() || seen.contains(name)) {
            return false;
        }
        seen << name;
        const QString& value = args.at(i + 1);
        if (name == QLatin1String("--members")) {
            if (!readCount(value, options.sizes.members)) {
                return false;
            }
        } else if (name == QLatin1String("--products")) {
            if (!readCount(value, options.sizes.products)) {
                return false;
            }
        } else if (name == QLatin1String("--sales")) {
            if (!readCount(value, options.sizes.sales)) {
                return false;
            }
        } else if (name == QLatin1String("--seed")) {
            bool ok = false;
            // The seed has no bound beyond what a uint holds, but it must also start with a digit.
            options.seed = value.toUInt(&ok);
            if (!ok || value.isEmpty() || !value.at(0).isDigit()) {
                return false;
            }
        } else {
            return false;
        }
    }
    const SampleSizes& sizes = options.sizes;
    // Counts not given keep whatever SampleOptions starts with. Their sum must end above zero, so
    // a call naming only --seed is refused.
    return sizes.members + sizes.products + sizes.sales > 0;
}

}  // namespace

QString generateCommandUsage()
{
    return QStringLiteral(
        "  generate [--members N] [--products N] [--sales N] [--seed S]\n"
        "                       fill an empty database with made-up members, products and\n"
        "                       years of sales (the same seed gives the same rows)\n");
}

int runGenerateCommand(CliCall& call)
{
    SampleOptions options;
    if (!readOptions(call.arguments, options)) {
        return CliUsage;
    }
    Database database(QStringLiteral("cli-generate"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // The generator works on the open connection. The counts it returns are printed in a fixed
    // order, one name and number per line.
    const Result<SampleCounts> counts = SampleData(database.connection(), options).generate();
    if (!counts) {
        call.err << counts.refusal().message << '\n';
        return CliFailed;
    }
    call.out << QStringLiteral("会员\t") << counts->members << '\n'
             << QStringLiteral("商品类别\t") << counts->types << '\n'
             << QStringLiteral("商品\t") << counts->products << '\n'
             << QStringLiteral("消费记录\t") << counts->sales << '\n'
             << QStringLiteral("消费明细\t") << counts->saleLines << '\n'
             << QStringLiteral("计次消费\t") << counts->countConsumptions << '\n'
             << QStringLiteral("存款记录\t") << counts->deposits << '\n';
    return CliOk;
}
