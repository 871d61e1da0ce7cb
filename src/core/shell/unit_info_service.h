#pragma once

#include <QString>
#include <optional>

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
    enum class Field { None, UnitName, Address, Manager, Tel, Email };

    struct SaveResult {
        bool saved = false;
        QString error;  // empty when a field is missing: the focus says which
        Field focus = Field::None;
    };

    explicit UnitInfoService(AppContext& context);

    // nullopt when the table has no row (after a database initialisation).
    std::optional<UnitInfo> load() const;
    // Every field is required, checked in screen order. The row is updated,
    // or inserted when it is missing; then [BasicConfiguration] UnitName is
    // written. A failing database write leaves the configuration alone.
    SaveResult save(const UnitInfo& info) const;

private:
    AppContext& m_context;
};
