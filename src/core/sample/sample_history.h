#pragma once

#include <QDate>
#include <QSqlDatabase>

#include "core/common/result.h"

// How much business a history adds, spread evenly over `years` years from
// `firstDay`.
struct HistoryOptions {
    QDate firstDay = QDate(2024, 1, 1);
    int years = 2;
    qint64 sales = 0;
    // Lines of all sales together, at least one per sale; every sale gets
    // the same number give or take one.
    qint64 saleLines = 0;
    // One in ten a withdrawal (negative Cash).
    qint64 deposits = 0;
    // Count packages bought (Prepaid).
    qint64 countRecharges = 0;
    // Uses of counts (ConsumerTimeRecord); one in three a walk-in use, which
    // also leaves its money record in ConsumerRecord.
    qint64 countConsumptions = 0;
    quint32 seed = 1;
};

// What a history wrote.
struct HistoryCounts {
    qint64 sales = 0;
    qint64 saleLines = 0;
    qint64 deposits = 0;
    qint64 withdrawals = 0;
    qint64 countRecharges = 0;
    qint64 countConsumptions = 0;
    qint64 walkInCountRecords = 0;
};

// Years of made-up records on top of a shop's members and products (as
// SampleData writes them): sales with their lines, deposits and
// withdrawals, count recharges and count uses, dated 'yyyy/MM/dd' as the
// screens write them, money in fen, each kind in time order. The members and
// products are read from the database, so any shop will do; the same shop
// and options give the same rows on every run. Rows are bulk-inserted with
// prepared statements in one transaction.
class SampleHistory {
public:
    SampleHistory(QSqlDatabase db, HistoryOptions options);

    // Refused, writing nothing, when the shop has no members or no products,
    // when the history already holds records of the period, or a count is
    // out of range.
    Result<HistoryCounts> generate() const;

    static constexpr qint64 MaxRows = 100'000'000;

    QDate lastDay() const;

    // Changes whenever the rows generate() writes for the same options
    // change (a cache of generated files keys on it).
    static constexpr int Version = 2;

private:
    struct Shop;
    Result<> checkOptions() const;
    Result<Shop> loadShop() const;
    Result<qint64> fillSales(const Shop& shop) const;
    Result<qint64> fillDeposits(const Shop& shop) const;
    Result<> fillCountRecharges(const Shop& shop) const;
    Result<qint64> fillCountConsumptions(const Shop& shop) const;
    Result<> moveMembers() const;

    QSqlDatabase m_db;
    HistoryOptions m_options;
};
