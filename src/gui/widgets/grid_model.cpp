/*
 * Serves GridRows through QAbstractTableModel, with m_order as a level of indirection: display row
 * r reads record m_order[r], so sorting rewrites only m_order. m_source maps each column to a
 * field index in the rows, with -1 for a field the rows lack, and is rebuilt whenever columns or
 * rows change. A GridRowSource feeds blocks of BlockRows rows: setSource reads the first block,
 * and fetchMore/readBlock append more as views ask. sort and fetchAll drain the rest, and a failed
 * read drops the source and emits readFailed.
 */
#include "gui/widgets/grid_model.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "core/export/grid_cell.h"

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(GridColumns columns)
{
    // A full reset, since every column index may change.
    beginResetModel();
    m_columns = std::move(columns);
    mapColumns();
    endResetModel();
}

void GridModel::setColumnVisible(int column, bool visible)
{
    m_columns[column].visible = visible;
}

int GridModel::columnOf(const QString& field) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field == field) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GridModel::setRows(GridRows rows)
{
    beginResetModel();
    // setRows alone ends any incremental reading; setSource puts its source back only after
    // calling it.
    m_rowSource.reset();
    m_rows = std::move(rows);
    m_order.resize(m_rows.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    mapColumns();
    endResetModel();
}

void GridModel::setSource(std::unique_ptr<GridRowSource> source)
{
    // A null source acts as an empty row set, and m_rowSource then stays null, so nothing more is
    // fetched.
    Result<GridRows> first =
        source == nullptr ? Result<GridRows>(GridRows()) : source->next(BlockRows);
    if (!first) {
        setRows({});
        emit readFailed(first.refusal());
        return;
    }
    setRows(std::move(first).value());
    // Stored after setRows, because setRows resets m_rowSource.
    m_rowSource = std::move(source);
}

bool GridModel::fetchAll()
{
    while (m_rowSource != nullptr && !m_rowSource->atEnd()) {
        if (!readBlock()) {
            return false;
        }
    }
    return true;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rowSource != nullptr && !m_rowSource->atEnd();
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        readBlock();
    }
}

bool GridModel::readBlock()
{
    Result<GridRows> block = m_rowSource->next(BlockRows);
    if (!block) {
        // The list ends where it stands; the operator is told once.
        m_rowSource.reset();
        emit readFailed(block.refusal());
        return false;
    }
    const int count = block->rowCount();
    // An empty block adds nothing; once the source reports atEnd, canFetchMore turns false.
    if (count == 0) {
        return true;
    }
    const int first = rowCount();
    if (m_rows.columnCount() == 0) {
        // An empty first block may name no fields; these rows name them.
        beginInsertRows({}, 0, count - 1);
        m_rows = std::move(block).value();
        m_order.resize(count);
        std::iota(m_order.begin(), m_order.end(), 0);
        mapColumns();
        endInsertRows();
        return true;
    }
    QList<int> positions;
    // Fields are matched by name, since a block may order them differently. Example: model fields
    // (id, name) and block fields (name, id, extra) give positions (1, 0); extra is dropped, and a
    // missing field gives -1, which becomes a null value.
    for (const QString& field : m_rows.fields()) {
        positions.append(block->fieldIndex(field));
    }
    beginInsertRows({}, first, first + count - 1);
    QVariantList values(positions.size());
    for (int row = 0; row < count; ++row) {
        for (qsizetype i = 0; i < positions.size(); ++i) {
            values[i] = positions.at(i) < 0 ? QVariant() : block->at(row, positions.at(i));
        }
        m_rows.appendRow(values);
        // New records join the order at its end, after whatever order a sort left.
        m_order.push_back(first + row);
    }
    endInsertRows();
    return true;
}

QList<int> GridModel::shownOrder() const
{
    return QList<int>(m_order.cbegin(), m_order.cend());
}

QVariant GridModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return m_rows.value(m_order.at(row), field);
}

void GridModel::mapColumns()
{
    m_source.clear();
    for (const GridColumn& column : std::as_const(m_columns)) {
        // The field lookup is done once per change, so data() never searches by name for each
        // cell.
        m_source.append(m_rows.fieldIndex(column.field));
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const GridColumn& column = m_columns.at(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            const int source = m_source.at(index.column());
            if (source < 0) {
                return QString();
            }
            return GridCell::text(column, m_rows.at(m_order.at(index.row()), source));
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (column.isNumeric() ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_columns.at(section).title;
        case Qt::InitialSortOrderRole:
            // The first click on a title sorts ascending.
            return QVariant::fromValue(Qt::AscendingOrder);
        default:
            return {};
    }
}

std::vector<int> GridModel::sortedOrder(int column, Qt::SortOrder order) const
{
    // Starts from record order, not the current display order, so the result does not depend on
    // earlier sorts, and ties stay in record order.
    std::vector<int> sorted(m_rows.rowCount());
    std::iota(sorted.begin(), sorted.end(), 0);
    // An invalid column, or one whose field is absent, returns the identity order; this is how
    // column -1 restores the given order.
    if (column < 0 || column >= m_columns.size() || m_source.at(column) < 0) {
        return sorted;
    }
    const GridColumn& shape = m_columns.at(column);
    const int source = m_source.at(column);
    const bool descending = order == Qt::DescendingOrder;
    // Empty cells come first in ascending order, as in an ORDER BY.
    if (shape.isNumeric()) {
        std::vector<std::optional<Decimal>> keys;
        keys.reserve(sorted.size());
        for (const int row : sorted) {
            // Keys are read once per record and indexed by record number. nullopt compares below
            // any value, so empty numbers sort first ascending and last descending.
            keys.push_back(GridCell::number(shape.kind, m_rows.at(row, source)));
        }
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            // Swapping the arguments gives descending order while keeping stability: equal keys
            // stay in record order either way.
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    } else {
        std::vector<QString> keys;
        keys.reserve(sorted.size());
        for (const int row : sorted) {
            keys.push_back(GridCell::text(shape, m_rows.at(row, source)));
        }
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    }
    return sorted;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // A sorted block would mean nothing: the whole list is sorted.
    if (column >= 0) {
        fetchAll();
    }
    std::vector<int> sorted = sortedOrder(column, order);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The current and selected rows stay on their records.
    const QModelIndexList before = persistentIndexList();
    QList<int> records;
    records.reserve(before.size());
    for (const QModelIndex& index : before) {
        records.append(m_order.at(index.row()));
    }
    m_order = std::move(sorted);
    std::vector<int> position(m_order.size());
    // Inverse permutation, position[record] = display row. Example: order (2, 0, 1) gives position
    // (1, 2, 0), so a selection on record 0 moves to row 1.
    for (size_t i = 0; i < m_order.size(); ++i) {
        position[m_order[i]] = static_cast<int>(i);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        after.append(index(position[records.at(i)], before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
