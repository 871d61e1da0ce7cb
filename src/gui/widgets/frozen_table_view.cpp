/*
 * Keeps a table's leading columns fixed by laying a second QTableView over the left edge of the
 * viewport. The second view shares the model and selection model and shows only the frozen
 * columns. The constructor links the two vertical scroll bars and mirrors row heights, and
 * sectionResized copies frozen column widths across. syncFrozenColumns runs after the model or the
 * frozen count changes, and after columns are shown or hidden. updateFrozenGeometry re-places the
 * overlay after each resize and geometry update.
 */
#include "gui/widgets/frozen_table_view.h"

#include <QHeaderView>
#include <QScrollBar>

FrozenTableView::FrozenTableView(QWidget* parent)
    : QTableView(parent), m_frozen(new QTableView(this))
{
    m_frozen->setObjectName(QStringLiteral("frozenTableView"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->hide();
    // The main viewport goes below the overlay in stacking order, so the overlay paints over the
    // scrolling cells beneath it.
    viewport()->stackUnder(m_frozen);

    // Pixel scrolling on both, so the two stay level row for row.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &FrozenTableView::sectionResized);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logicalIndex, int, int newSize) {
                m_frozen->setRowHeight(logicalIndex, newSize);
            });
    // The two connections feed each other; setValue with an unchanged value emits nothing, so the
    // echo stops after one round.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void FrozenTableView::setModel(QAbstractItemModel* model)
{
    // The overlay's setModel gives it a fresh selection model, so the shared one must be set after
    // it.
    QTableView::setModel(model);
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    syncFrozenColumns();
}

void FrozenTableView::setFrozenColumns(int count)
{
    m_frozenCount = qMax(0, count);
    syncFrozenColumns();
}

int FrozenTableView::frozenWidth() const
{
    int width = 0;
    const int count = qMin(m_frozenCount, horizontalHeader()->count());
    for (int column = 0; column < count; ++column) {
        if (!isColumnHidden(column)) {
            width += columnWidth(column);
        }
    }
    return width;
}

void FrozenTableView::syncFrozenColumns()
{
    const int count = model() == nullptr ? 0 : model()->columnCount();
    for (int column = 0; column < count; ++column) {
        // Example: with 2 frozen columns and column 1 hidden on the table, the overlay shows only
        // column 0, and hides every column from 2 on.
        const bool frozen = column < m_frozenCount && !isColumnHidden(column);
        m_frozen->setColumnHidden(column, !frozen);
        if (frozen) {
            m_frozen->setColumnWidth(column, columnWidth(column));
        }
    }
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setVisible(frozenWidth() > 0);
    updateFrozenGeometry();
}

void FrozenTableView::sectionResized(int logicalIndex, int, int newSize)
{
    if (logicalIndex < m_frozenCount) {
        m_frozen->setColumnWidth(logicalIndex, newSize);
        m_frozen->setVisible(frozenWidth() > 0);
    }
    updateFrozenGeometry();
}

void FrozenTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void FrozenTableView::updateGeometries()
{
    QTableView::updateGeometries();
    updateFrozenGeometry();
}

void FrozenTableView::updateFrozenGeometry()
{
    // Over the viewport's left edge and the title row above it.
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The left edge is the viewport's, past the vertical header. The top is the frame width, so
    // the overlay also covers the title row, which is why the header height is added to the
    // height.
    m_frozen->setGeometry(viewport()->x(), frameWidth(), frozenWidth(),
                          viewport()->height() + horizontalHeader()->height());
}

QModelIndex FrozenTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Stepping left onto a column that lies under the frozen ones scrolls
    // it into view beside them.
    if (cursorAction == MoveLeft && current.column() >= m_frozenCount &&
        visualRect(current).left() < frozenWidth()) {
        // Example: frozen width 120, new cell's left edge at 80, scroll value 300: the value
        // becomes 300 + 80 - 120 = 260, so the cell starts at the overlay's right edge.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        visualRect(current).left() - frozenWidth());
    }
    return current;
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() >= m_frozenCount) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen column is always in view: scroll to the row only.
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}
