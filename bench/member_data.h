#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/store/database.h"

// A temporary installation holding `members` cards in CustomerInfo with the
// levels, deposit bonuses and count packages they use, written with
// prepared statements in one transaction. Even rows are stored-value cards,
// odd rows count cards; the data is the same on every run.
class MemberData {
public:
    static constexpr qint64 OpeningBalanceFen = 10'000'000;  // 100,000 yuan

    // `name` tells the connection apart from other shops open at once.
    MemberData(const QString& name, int members);
    ~MemberData();
    MemberData(const MemberData&) = delete;
    MemberData& operator=(const MemberData&) = delete;

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QSqlDatabase db() const { return m_database->connection(); }
    int members() const { return m_members; }
    // The key of the first count package.
    qint64 packageId() const { return m_packageId; }
    // Milliseconds the generation took.
    qint64 buildMs() const { return m_buildMs; }

    static QString memberNumber(int index);
    static QString cardTypeOf(int index);
    static QString storedValueCard() { return QStringLiteral("储值/折扣卡"); }
    static QString countCard() { return QStringLiteral("计次卡"); }

private:
    bool fill();
    bool fillSettings();
    bool fillMembers();
    bool fail(const QString& what, const QString& error);

    int m_members = 0;
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
    qint64 m_packageId = 0;
    qint64 m_buildMs = 0;
    bool m_valid = false;
    QString m_error;
};
