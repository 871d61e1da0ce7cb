/*
 * Stores receipt values and detail rows under case-folded names. Every setter and getter goes
 * through keyOf, so "D_Serial" and "d_serial" reach the same entry.
 */
#include "core/receipts/receipt_data.h"

void ReceiptData::setValue(const QString& name, const QString& value)
{
    // A repeated name replaces the earlier value.
    m_values.insert(keyOf(name), value);
}

QString ReceiptData::value(QStringView name) const
{
    return m_values.value(keyOf(name));
}

bool ReceiptData::contains(QStringView name) const
{
    return m_values.contains(keyOf(name));
}

void ReceiptData::addRow(const Fields& fields)
{
    QHash<QString, QString> row;
    // If one row lists the same name twice, the last value wins.
    for (const auto& [name, value] : fields) {
        row.insert(keyOf(name), value);
    }
    m_rows.append(row);
}

QString ReceiptData::rowValue(qsizetype row, QStringView name) const
{
    // A row out of range reads as empty, just like a missing field.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(keyOf(name)) : QString();
}

bool ReceiptData::rowContains(qsizetype row, QStringView name) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).contains(keyOf(name));
}
