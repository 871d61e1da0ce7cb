#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

#include "core/common/clock.h"

// The fixed date and time texts the program stores and shows, and the
// time-stamp serials that name sales, shifts and stock papers. Digits never
// depend on the system locale.
namespace DateTexts {

QString dateText(QDate date);               // yyyy/MM/dd
QString timeText(QTime time);               // HH:mm:ss
QString dateTimeText(const QDateTime& at);  // yyyy/MM/dd HH:mm:ss

// Strict: exactly the shape above with zero-padded fields, and a real date
// and time ("2014/5/12", "2014-05-12", "2014/02/30", "24:00:00" are refused).
std::optional<QDate> parseDate(QStringView text);
std::optional<QTime> parseTime(QStringView text);
std::optional<QDateTime> parseDateTime(QStringView text);  // local time

// Serials are stamped to the second, so two taken within the same second are
// equal; callers that need unique keys must cope with that.
QString saleSerial(const QDateTime& at);       // CP  + yyyyMMddHHmmss
QString countSaleSerial(const QDateTime& at);  // TCP + yyyyMMddHHmmss
QString shiftSerial(const QDateTime& at);      // GZ  + yyyyMMddHHmmss
QString timeStamp(const QDateTime& at);        // yyyyMMddHHmmss
QString stockInCode(const QDateTime& at);      // RK  + yyMMddHHmmss
QString stockOutCode(const QDateTime& at);     // CK  + yyMMddHHmmss
QString returnCode(const QDateTime& at);       // TH  + yyMMddHHmmss
QString productCode(const QDateTime& at);      // P   + yyMMddHHmmss

inline QString saleSerial(const Clock& clock)
{
    return saleSerial(clock.now());
}
inline QString countSaleSerial(const Clock& clock)
{
    return countSaleSerial(clock.now());
}
inline QString shiftSerial(const Clock& clock)
{
    return shiftSerial(clock.now());
}
inline QString timeStamp(const Clock& clock)
{
    return timeStamp(clock.now());
}
inline QString stockInCode(const Clock& clock)
{
    return stockInCode(clock.now());
}
inline QString stockOutCode(const Clock& clock)
{
    return stockOutCode(clock.now());
}
inline QString returnCode(const Clock& clock)
{
    return returnCode(clock.now());
}
inline QString productCode(const Clock& clock)
{
    return productCode(clock.now());
}

}  // namespace DateTexts
