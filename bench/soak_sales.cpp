// A long day at the till in one process: sale after sale filled into the
// basket by barcode and settled through CheckoutService, as the front desk
// does, on a generated shop. Prints the resident memory every `step` sales
// as CSV, so memory that grows with the sales shows as a slope.
//
//   corvantis-soak [sales=1000000] [step=10000] [members=20000]
//
// Every other sale is a member's (paid by card), the rest walk-ins (cash).
// Durability is not what this run measures: the database does not wait for
// the disk at each commit.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

#include "core/common/clock.h"
#include "core/frontdesk/basket.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/front_desk_lookup.h"
#include "core/frontdesk/sale_totals.h"
#include "sample_shop.h"

namespace {

constexpr int Catalogue = 5'000;
constexpr int History = 10'000;
constexpr int SaleLines = 3;
constexpr qint64 OpeningBalanceFen = 100'000'000;  // no run empties a card

const SalePointsRule PointsRule{true, 1, 1};

// The process's memory in KiB, as /proc/self/status gives it.
struct Memory {
    qint64 rss = 0;   // VmRSS
    qint64 anon = 0;  // RssAnon: the heap; RssFile is the mapped files
    qint64 file = 0;  // RssFile
};

Memory memoryNow()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return memory;
    }
    const auto kib = [](const QByteArray& line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    };
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            memory.rss = kib(line);
        } else if (line.startsWith("RssAnon:")) {
            memory.anon = kib(line);
        } else if (line.startsWith("RssFile:")) {
            memory.file = kib(line);
        }
    }
    return memory;
}

int argument(const QStringList& arguments, int at, int fallback)
{
    bool ok = false;
    const int value = arguments.value(at).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// What went wrong, on stderr; the run stops there.
int failed(qint64 sale, const QString& what, const Refusal& refusal)
{
    std::fprintf(stderr, "sale %lld: %s: %s\n", sale, qPrintable(what),
                 qPrintable(refusal.message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 sales = argument(arguments, 1, 1'000'000);
    const int step = argument(arguments, 2, 10'000);
    const int members = argument(arguments, 3, 20'000);

    SampleOptions options;
    options.sizes = {members, Catalogue, History};
    options.balanceFen = OpeningBalanceFen;
    SampleShop shop(QStringLiteral("soak"), options);
    if (!shop.isValid()) {
        std::fprintf(stderr, "shop not generated: %s\n", qPrintable(shop.errorString()));
        return 1;
    }
    const QSqlDatabase db = shop.db();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));

    FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    QTextStream out(stdout);
    out << "sales,seconds,rss_kib,anon_kib,file_kib\n";
    QElapsedTimer timer;
    timer.start();
    const auto report = [&](qint64 done) {
        const Memory memory = memoryNow();
        out << done << ',' << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << ','
            << memory.rss << ',' << memory.anon << ',' << memory.file << '\n';
        out.flush();
    };
    report(0);

    for (qint64 sale = 0; sale < sales; ++sale) {
        // The member's card first, as the till reads it; walk-ins go without.
        const bool memberSale = sale % 2 == 0;
        std::optional<MemberRecord> member;
        if (memberSale) {
            const int row = int((sale / 2 * 7919) % members) & ~1;  // even rows hold money
            const Result<FrontDeskMember> found =
                FrontDeskLookup(db).find(SampleData::memberNumber(row), clock.now());
            if (!found) {
                return failed(sale, QStringLiteral("member lookup"), found.refusal());
            }
            member = found->record;
        }

        // Each line by its barcode and the quantity dialog.
        for (int j = 0; j < SaleLines; ++j) {
            const int product = int((sale * 37 + j * 1013) % Catalogue);
            Basket basket(db);
            const Result<QuantityPrompt> prompt =
                basket.promptForBarcode(SampleData::barcode(product), memberSale, true);
            if (!prompt) {
                return failed(sale, QStringLiteral("barcode"), prompt.refusal());
            }
            const Result<> added = basket.confirm(*prompt, QString::number(1 + j % 2));
            if (!added) {
                return failed(sale, QStringLiteral("quantity"), added.refusal());
            }
        }

        // The panel's totals for the basket as loaded.
        const Result<QList<BasketLine>> lines = Basket(db).lines();
        if (!lines) {
            return failed(sale, QStringLiteral("basket"), lines.refusal());
        }
        std::optional<Decimal> discount;
        if (member) {
            discount = member->discount;
        }
        SaleTotals totals(discount, PointsRule);
        totals.basketLoaded(Basket::total(*lines));
        if (totals.texts().paid.isEmpty()) {
            // A factor of 1 can round the amount above the sum, which the
            // panel refuses: such a sale goes at the sum.
            totals = SaleTotals(std::nullopt, PointsRule);
            totals.basketLoaded(Basket::total(*lines));
        }

        SaleRequest request;
        request.memberNumber = member ? member->number : QString();
        request.sum = totals.texts().sum;
        request.favorable = totals.texts().favorable;
        request.paid = totals.texts().paid;
        const CheckoutService checkout(db, clock, SampleData::operatorName(), PointsRule);
        if (const Result<> checked = checkout.check(request); !checked) {
            return failed(sale, QStringLiteral("check"), checked.refusal());
        }
        const Result<SaleOutcome> outcome = checkout.settle(request);
        if (!outcome) {
            return failed(sale, QStringLiteral("settlement"), outcome.refusal());
        }
        // The receipt, as the till offers it.
        const SaleReceipt receipt = outcome->receipt();
        if (receipt.lines.size() != SaleLines) {
            std::fprintf(stderr, "sale %lld: the receipt lost lines\n", sale);
            return 1;
        }
        clock.advanceSeconds(1);
        if ((sale + 1) % step == 0 || sale + 1 == sales) {
            report(sale + 1);
        }
    }
    return 0;
}
