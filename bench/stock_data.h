#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "sample_shop.h"

// How much a generated shop holds. The lines are shared out over the three
// kinds of document 5 : 3 : 2 (stock-in, stock-out, returns), each document
// taking distinct products.
struct StockSizes {
    int products = 50'000;
    int types = 200;
    int documentsPerKind = 20'000;
    int lines = 200'000;
};

// A shop's catalogue (SampleData) and its stock documents, written with
// prepared statements in one transaction so that even the full size takes
// seconds. The data is the same on every run: codes, barcodes and names
// follow from the row number, documents are spread over 2014.
class StockData {
public:
    // `name` tells the connection apart from other shops open at once.
    StockData(const QString& name, StockSizes sizes);

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QSqlDatabase db() const { return m_shop.db(); }
    const StockSizes& sizes() const { return m_sizes; }

    static QString productCode(int index) { return SampleData::productCode(index); }
    static QString barcode(int index) { return SampleData::barcode(index); }
    static QString typeName(int index) { return SampleData::typeName(index); }
    QString pinyinCode(int index) const { return m_shop.sample().pinyinCode(index); }

    // A further unaudited stock-in document whose `lines` lines take the
    // first products; its code.
    QString addStockIn(const QString& code, int lines);

    // The first and last day the documents are dated.
    static QDate firstDay() { return QDate(2014, 1, 1); }
    static QDate lastDay() { return QDate(2014, 12, 31); }

private:
    static SampleOptions optionsFor(const StockSizes& sizes);
    bool fill();
    bool fillDocuments();
    bool fail(const QString& what, const QString& error);

    StockSizes m_sizes;
    SampleShop m_shop;
    QStringList m_names;
    bool m_valid = false;
    QString m_error;
};
