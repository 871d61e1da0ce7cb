#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_row_source.h"
#include "core/export/grid_rows.h"

// A list's columns over the rows a service returned, without an item per
// cell. Sorting reorders an index of the rows, never the rows themselves.
// Rows from a GridRowSource arrive a block at a time: the views ask for the
// next one (canFetchMore/fetchMore) as they scroll to the end.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    void setColumns(GridColumns columns);
    const GridColumns& columns() const { return m_columns; }
    void setColumnVisible(int column, bool visible);
    // -1 when no column shows the field.
    int columnOf(const QString& field) const;

    // Shown in the order given until sorted.
    void setRows(GridRows rows);
    // The source's first block now, the rest as the views scroll; a sort
    // reads them all first. A failed read ends the list where it stands and
    // is reported by readFailed().
    static constexpr int BlockRows = 256;
    void setSource(std::unique_ptr<GridRowSource> source);
    bool hasSource() const { return m_rowSource != nullptr; }
    // Reads every row the source still holds; false when a read failed.
    bool fetchAll();
    const GridRows& rows() const { return m_rows; }
    // The index into rows() of the row shown at `row`.
    int sourceRow(int row) const { return m_order.at(row); }
    // The rows() indexes in the order shown.
    QList<int> shownOrder() const;
    // The value of `field` in the row shown at `row`; null for an unknown one.
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Stable, on a key read once per row; column -1 restores the given order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void readFailed(const Refusal& refusal);

private:
    bool readBlock();
    void mapColumns();
    std::vector<int> sortedOrder(int column, Qt::SortOrder order) const;

    GridColumns m_columns;
    GridRows m_rows;
    // Per column: its index in m_rows, or -1 when the rows lack the field.
    QList<int> m_source;
    std::vector<int> m_order;
    std::unique_ptr<GridRowSource> m_rowSource;
};
