#pragma once

#include <QDialog>
#include <QList>

#include "core/stock/stock_report.h"

class AppContext;
class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;

// One of the four stock summaries: a period and an optional field/value
// filter over the stock-in or stock-out documents, listed by line (product
// mode) or by document. The list stays empty until the operator asks.
class StockReportScreen : public QDialog {
    Q_OBJECT

public:
    // What tells the four summaries apart.
    struct Variant {
        QString caption;
        StockReport::Kind kind;
        bool productMode;
        bool stockOut;
    };
    static const QList<Variant>& variants();

    StockReportScreen(AppContext& context, const Variant& variant, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

private:
    void fillValues();
    void query();

    AppContext& m_context;
    Variant m_variant;
    QComboBox* m_field = nullptr;
    QComboBox* m_value = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QPushButton* m_query = nullptr;
    DataGrid* m_grid = nullptr;
};
