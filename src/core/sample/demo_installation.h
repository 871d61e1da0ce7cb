#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/common/result.h"

// What a demonstration installation holds, for the command's report.
struct DemoSummary {
    qint64 members = 0;
    qint64 products = 0;
    qint64 sales = 0;
    QStringList cardMembers;  // the members of the demonstration cards, in card order
};

// A new installation folder filled with a small made-up shop, so that the
// program can be tried without touching real data: members with balances,
// counts and points, a product catalogue with stock, suppliers, a year of
// sales, deposits and count uses, staff with attendance and rewards, income
// and expense records, and the simulated card reader switched on with a few
// cards issued to members (the first one left lying on the reader).
//
// Bulk rows come from the sample generator; everything a screen would do
// one at a time (suppliers, stock-in, staff, cards, deposits) goes through
// the real services, dated by a fixed clock at `now`, so the same moment
// and seed give the same shop.
class DemoInstallation {
public:
    DemoInstallation(QString root, QDateTime now, quint32 seed = 20240601);

    // Refused, touching nothing, when the folder already holds an
    // installation (Sysconfig.ini or a database). A folder this call made
    // is removed again when the filling fails.
    Result<DemoSummary> make();

    // True when the folder holds something of an installation.
    static bool holdsInstallation(const QString& root);

    // The demonstration cards' UIDs (4 bytes, so the member number is the
    // UID read as one hexadecimal number).
    static QList<QByteArray> cardUids();

private:
    Result<DemoSummary> fill();

    QString m_root;
    QDateTime m_now;
    quint32 m_seed;
};
