#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_row_source.h"
#include "core/export/grid_rows.h"

class FrozenTableView;
class GridFooterBar;
class GridModel;
class QAction;
class QScrollBar;
class QTableView;

// The list of every screen: columns described once, rows as a service
// returns them, a footer line of labels, the row count and exact sums,
// title clicks that sort the loaded rows (ascending first, then
// alternating), frozen first columns, whole-row selection and
// "导出到EXCEL" in the context menu.
//
//   grid->setColumns({GridColumn::text(u"ProCode"_s, u"商品编号"_s),
//                     GridColumn::money(u"Price"_s, u"售价"_s), ...});
//   grid->setFooter({GridFooterCell::label(u"ProCode"_s, u"记录数："_s),
//                    GridFooterCell::count(u"Barcode"_s),
//                    GridFooterCell::sum(u"Inventory"_s)});
//   grid->setFrozenColumns(4);
//   grid->setRows(catalog.products(filter));   // a GridRows
//
// Lists too long to load at once come from a GridRowSource instead:
//
//   grid->setRowSource(std::make_unique<SalesSource>(db, filter));  // a GridRowSource
//
// The first block shows at once and the rest is read as the rows are
// scrolled to; the footer's count and sums are the source's totals over the
// whole selection. Sorting and the export read the remaining rows first.
//
// Rows are addressed by their position as shown (after sorting), among the
// rows read so far.
class DataGrid : public QWidget {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setColumns(GridColumns columns);
    const GridColumns& columns() const;
    void setColumnVisible(const QString& field, bool visible);
    void setFooter(GridFooterCells cells);
    void setFrozenColumns(int count);
    // On by default; off, title clicks do nothing.
    void setSortable(bool sortable);
    bool isSortable() const { return m_sortable; }

    // Shows the rows in the order given (clearing any sort), refreshes the
    // footer and makes the first row current.
    void setRows(GridRows rows);
    // Takes the rows from the source; a failed read is shown and leaves the
    // grid empty (false). Later failed reads end the list where it stands.
    bool setRowSource(std::unique_ptr<GridRowSource> source);
    // The rows read so far.
    const GridRows& rows() const;
    int rowCount() const;

    // -1 when there are no rows.
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant value(int row, const QString& field) const;
    QVariant currentValue(const QString& field) const;
    // The first row shown whose field equals the value; -1 for none.
    int findRow(const QString& field, const QVariant& value) const;
    // The index into rows() of the row shown at `row`.
    int sourceRow(int row) const;

    // The footer text under the column of `field`.
    QString footerText(const QString& field) const;

    QTableView* view() const;
    // The context menu's "导出到EXCEL"; further entries go beside it.
    QAction* exportAction() const { return m_exportAction; }
    void addContextAction(QAction* action);
    // Guarded, the export entry only emits exportRequested(): the screen
    // checks the operator's rights and calls exportToExcel() itself.
    void setExportGuarded(bool guarded);

public slots:
    // Asks for a file and writes every row as shown, with the visible
    // columns; reports a failed write. True when a file was written.
    bool exportToExcel();

signals:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);
    void exportRequested();

private:
    void sortIndicatorChanged(int column, Qt::SortOrder order);
    void clearSortIndicator();
    void refreshFooter();
    QStringList footerTextsOfTotals() const;
    void rowsArrived();
    void syncScrollBar();

    GridModel* m_model;
    FrozenTableView* m_view;
    GridFooterBar* m_footer;
    QScrollBar* m_scrollBar;
    QAction* m_exportAction;
    GridFooterCells m_footerCells;
    std::optional<GridTotals> m_totals;
    bool m_sortable = true;
    bool m_exportGuarded = false;
    bool m_sorting = false;
    bool m_widthsFitted = false;
};
