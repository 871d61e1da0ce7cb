#pragma once

#include <QSqlDatabase>
#include <QString>

#include "sample_shop.h"

// A shop of `members` cards (SampleData) with the levels, deposit bonuses
// and count packages they use; no products or sales. Even rows are
// stored-value cards, odd rows take counts; every card that holds money
// opens with OpeningBalanceFen so that no run empties one.
class MemberData {
public:
    static constexpr qint64 OpeningBalanceFen = 10'000'000;  // 100,000 yuan

    // `name` tells the connection apart from other shops open at once.
    MemberData(const QString& name, int members);

    bool isValid() const { return m_shop.isValid() && m_packageId != 0; }
    QString errorString() const { return m_shop.errorString(); }
    QSqlDatabase db() const { return m_shop.db(); }
    int members() const { return m_shop.options().sizes.members; }
    // The key of the first count package.
    qint64 packageId() const { return m_packageId; }
    // Milliseconds the generation took.
    qint64 buildMs() const { return m_shop.buildMs(); }

    static QString memberNumber(int index) { return SampleData::memberNumber(index); }
    static QString storedValueCard() { return SampleData::cardType(0); }

private:
    static SampleOptions optionsFor(int members);

    SampleShop m_shop;
    qint64 m_packageId = 0;
};
