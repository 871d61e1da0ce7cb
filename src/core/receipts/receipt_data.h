#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <utility>

// What a template is filled with: named values and the rows of its one
// dataset (the sale lines). Names match whatever their letter case; an
// unknown name reads as empty.
class ReceiptData {
public:
    using Fields = QList<std::pair<QString, QString>>;

    void setValue(const QString& name, const QString& value);
    QString value(QStringView name) const;
    bool contains(QStringView name) const;

    void addRow(const Fields& fields);
    qsizetype rowCount() const { return m_rows.size(); }
    // A field of a row; empty when the row has no such field.
    QString rowValue(qsizetype row, QStringView name) const;
    bool rowContains(qsizetype row, QStringView name) const;

private:
    static QString keyOf(QStringView name) { return name.toString().toCaseFolded(); }

    QHash<QString, QString> m_values;
    QList<QHash<QString, QString>> m_rows;
};
