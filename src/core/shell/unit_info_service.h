#pragma once

#include <QString>

#include "core/common/result.h"

class AppContext;

// The shop's own data: the single row of UnitInfo.
struct UnitInfo {
    QString unitName;
    QString address;
    QString manager;
    QString tel;
    QString email;  // column EManil
};

class UnitInfoService {
public:
    enum class Field { UnitName, Address, Manager, Tel, Email };

    explicit UnitInfoService(AppContext& context);

    // NotFound when the table has no row (after a database initialisation).
    Result<UnitInfo> load() const;
    // Every field is required, checked in screen order: the first empty one
    // is refused with its focus. The row is updated, or inserted when it is
    // missing; then [BasicConfiguration] UnitName is written. A failing
    // database write leaves the configuration alone.
    Result<> save(const UnitInfo& info) const;

private:
    AppContext& m_context;
};
