/*
 * Generates a member shop whose cards open with OpeningBalanceFen, then reads the first count
 * package's key.
 */
#include "member_data.h"

#include <QSqlQuery>
#include <QVariant>

MemberData::MemberData(const QString& name, int members)
    : m_shop(QStringLiteral("members-") + name, optionsFor(members))
{
    if (!m_shop.isValid()) {
        return;
    }
    QSqlQuery first(db());
    // A failed query or an empty table leaves the key at 0, and isValid then reports false.
    if (first.exec(QStringLiteral("SELECT MIN(ID) FROM RechargeWay")) && first.next()) {
        m_packageId = first.value(0).toLongLong();
    }
}

SampleOptions MemberData::optionsFor(int members)
{
    SampleOptions options;
    options.sizes.members = members;
    options.balanceFen = OpeningBalanceFen;
    return options;
}
