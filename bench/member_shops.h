#pragma once

#include <QString>
#include <map>
#include <memory>

#include "member_data.h"

// Member shops by size, each generated on first use and kept for the run.
class MemberShops {
public:
    // `prefix` tells these shops' connections apart from other shops'.
    explicit MemberShops(QString prefix = {}) : m_prefix(std::move(prefix)) {}

    // Null when the shop could not be generated.
    MemberData* shop(int members)
    {
        std::unique_ptr<MemberData>& shop = m_shops[members];
        if (!shop) {
            shop = std::make_unique<MemberData>(m_prefix + QString::number(members), members);
        }
        return shop->isValid() ? shop.get() : nullptr;
    }

private:
    QString m_prefix;
    std::map<int, std::unique_ptr<MemberData>> m_shops;
};
