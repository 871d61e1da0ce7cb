#pragma once

#include <QTableView>

// A table whose first columns stay in place while the rest scroll
// sideways: a second view over the same model and selection lies over the
// left edge and shows only those columns.
class FrozenTableView : public QTableView {
    Q_OBJECT

public:
    explicit FrozenTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    // The overlay (hidden while no column is frozen).
    QTableView* frozenView() const { return m_frozen; }
    // The width the frozen columns cover.
    int frozenWidth() const;
    // Hidden columns of the table are hidden on the overlay too; call after
    // showing or hiding columns.
    void syncFrozenColumns();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    void updateFrozenGeometry();
    void sectionResized(int logicalIndex, int oldSize, int newSize);

    QTableView* m_frozen;
    int m_frozenCount = 0;
};
