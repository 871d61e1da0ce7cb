#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class FrozenTableView;

// The footer line under a table: one cell under each column, lined up with
// the columns as they scroll, the frozen ones staying in place.
class GridFooterBar : public QWidget {
    Q_OBJECT

public:
    explicit GridFooterBar(FrozenTableView* view, QWidget* parent = nullptr);

    // One text and alignment per model column.
    void setCells(const QStringList& texts, const QList<Qt::Alignment>& alignments);
    QString text(int column) const { return m_texts.value(column); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCell(QPainter& painter, int column, const QRect& rect) const;

    FrozenTableView* m_view;
    QStringList m_texts;
    QList<Qt::Alignment> m_alignments;
};
