/*
 * Paints a one-line footer under a FrozenTableView, with one header-styled cell per column. Each
 * cell is placed from the table's horizontal header, so it follows the column's width and
 * scrolling. setCells stores a text and an alignment per column and schedules a repaint.
 * paintEvent draws the scrolling columns clipped to the right of the frozen width, then draws the
 * frozen columns at fixed positions.
 */
#include "gui/widgets/grid_footer_bar.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include "gui/widgets/frozen_table_view.h"

namespace {
constexpr int TextMargin = 4;
constexpr int VerticalPadding = 8;
}  // namespace

GridFooterBar::GridFooterBar(FrozenTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GridFooterBar::setCells(const QStringList& texts, const QList<Qt::Alignment>& alignments)
{
    m_texts = texts;
    m_alignments = alignments;
    update();
}

QSize GridFooterBar::sizeHint() const
{
    // One text line plus padding; width 0 leaves the width to the layout.
    return {0, fontMetrics().height() + VerticalPadding};
}

QSize GridFooterBar::minimumSizeHint() const
{
    return sizeHint();
}

void GridFooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QHeaderView* header = m_view->horizontalHeader();
    // Where the table's cells start, in this widget's coordinates.
    const int left =
        m_view->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    const int frozen = m_view->frozenColumns();
    const int frozenRight = left + m_view->frozenWidth();

    QStyleOptionHeader background;
    background.initFrom(this);
    background.rect = rect();
    style()->drawControl(QStyle::CE_HeaderEmptyArea, &background, &painter, this);

    // The scrolling columns first, kept right of the frozen ones.
    painter.save();
    // The clip keeps cells scrolled left from drawing where the frozen cells go next.
    painter.setClipRect(QRect(QPoint(frozenRight, 0), QPoint(width(), height())));
    for (int column = frozen; column < header->count(); ++column) {
        if (!header->isSectionHidden(column)) {
            paintCell(painter, column,
                      QRect(left + header->sectionViewportPosition(column), 0,
                            header->sectionSize(column), height()));
        }
    }
    painter.restore();
    for (int column = 0; column < qMin(frozen, header->count()); ++column) {
        if (!header->isSectionHidden(column)) {
            paintCell(painter, column,
                      QRect(left + header->sectionPosition(column), 0, header->sectionSize(column),
                            height()));
        }
    }
}

void GridFooterBar::paintCell(QPainter& painter, int column, const QRect& rect) const
{
    QStyleOptionHeader section;
    section.initFrom(this);
    section.rect = rect;
    section.section = column;
    style()->drawControl(QStyle::CE_HeaderSection, &section, &painter, this);
    // Columns beyond the stored lists get an empty text, so only their frame is drawn; a missing
    // alignment defaults to left.
    const QString text = m_texts.value(column);
    if (!text.isEmpty()) {
        const QRect area = rect.adjusted(TextMargin, 0, -TextMargin, 0);
        const Qt::Alignment alignment =
            m_alignments.value(column, Qt::AlignLeft) | Qt::AlignVCenter;
        painter.drawText(area, static_cast<int>(alignment),
                         fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }
}
