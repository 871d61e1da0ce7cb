#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/common/result.h"

// How much a generated shop holds.
struct SampleSizes {
    int members = 0;
    int products = 0;
    int sales = 0;
};

struct SampleOptions {
    SampleSizes sizes;
    quint32 seed = 1;
    // Product types; 0: one for every 250 products, at least 1, at most 200.
    int types = 0;
    // Every card that holds money opens with this balance (fen) instead of a
    // varied one: for runs that take from the same cards many times.
    std::optional<qint64> balanceFen;
};

// What a generation wrote.
struct SampleCounts {
    qint64 members = 0;
    qint64 types = 0;
    qint64 products = 0;
    qint64 sales = 0;
    qint64 saleLines = 0;
    qint64 countConsumptions = 0;
    qint64 deposits = 0;
};

// A shop's worth of made-up business for an empty database, as the program's
// own screens would have written it: members with phones, levels, discounts,
// balances and counts; a product catalogue with barcodes, pinyin codes and a
// type tree; and some years of sales (ConsumerRecord with its lines),
// count consumptions and deposits, every money column in fen and every sum
// adding up. One count consumption and one deposit come with every ten sales.
// Each balance and count is what the member's records come to: an opening
// deposit or count package on the card's first day (or a closing withdrawal)
// makes up the difference, so the ledger check finds the shop whole.
// Rows are bulk-inserted with prepared statements, a few transactions in all.
// The same options give the same rows on every run and machine: the numbered
// facts below follow from the row number alone, the rest from the seed.
class SampleData {
public:
    SampleData(QSqlDatabase db, SampleOptions options);

    // Refused, writing nothing, when the database already holds members,
    // products or sales (codes and serials would collide), when sales are
    // asked for without products, or a size is out of range.
    Result<SampleCounts> generate() const;

    static constexpr int MaxRows = 10'000'000;

    // Member `index`: "M" + 7 digits; a unique 11-digit phone beginning with 1.
    static QString memberNumber(int index);
    static QString phone(int index);
    // Even rows "储值/折扣卡", rows 4k+1 "计次卡", rows 4k+3 "储值/折扣/计次卡".
    static QString cardType(int index);
    static bool holdsMoney(int index) { return index % 4 != 1; }
    static bool holdsCounts(int index) { return index % 2 == 1; }
    // One row in twenty (19, 39, …, never a card of even row) ran out a year
    // after it was issued; every other card is valid for twenty years.
    static bool expired(int index) { return index % 20 == 19; }

    // Product `index`: code "P" + 6 digits, a unique 13-digit barcode.
    static QString productCode(int index);
    static QString barcode(int index);
    // Type `index` ("类别007"); the product's type is typeName(index % typeCount()).
    static QString typeName(int index);
    int typeCount() const;
    QString productName(int index) const;
    QString pinyinCode(int index) const;
    static qint64 costFen(int index);
    static qint64 priceFen(int index) { return costFen(index) * 13 / 10; }
    static qint64 memberPriceFen(int index) { return costFen(index) * 12 / 10; }
    static QString unit(int index);
    static qint64 inventory(int index) { return qint64(index) * 31 % 500; }

    // The days the sales are spread over, shop hours 09:00 to 21:00 (longer
    // when more sales than seconds are asked for).
    static QDate firstSaleDay() { return QDate(2023, 1, 1); }
    QDate lastSaleDay() const;

    // The operator every generated record names.
    static QString operatorName() { return QStringLiteral("admin"); }

private:
    struct Member;
    Member member(int index) const;

    Result<> checkEmpty() const;
    Result<> fillSettings() const;
    Result<> fillMembers() const;
    Result<> fillTypes() const;
    Result<> fillProducts() const;
    Result<qint64> fillSales() const;
    Result<> fillCountConsumptions(int count) const;
    Result<> fillDeposits(int count) const;
    Result<> fillOpenings() const;

    QSqlDatabase m_db;
    SampleOptions m_options;
};
