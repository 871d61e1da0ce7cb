#pragma once

#include <QList>
#include <QString>
#include <utility>

// How a list column shows, sorts, sums and exports its cells.
enum class GridKind {
    // Text even when it looks like a number: codes and barcodes keep their
    // leading zeros on screen and in a workbook.
    Text,
    // Whole numbers (quantities, counts, points): right-aligned, sorted and
    // exported as numbers.
    Integer,
    // Yuan. A cell holds the fen of a money column as read from the store
    // (an integer) or a Decimal of yuan; shown as its shortest text.
    Money,
    // yyyy/MM/dd texts (with or without the time), which sort in time order
    // as text. A QDate or QDateTime cell is shown in the same shape.
    Date,
};

// One column of a list: the row field it shows and its title.
struct GridColumn {
    QString field;
    QString title;
    GridKind kind = GridKind::Text;
    bool visible = true;
    // Money shown with exactly this many decimals ("#0.00" is 2); -1 for
    // the shortest text; BareCents for "#.#0".
    int decimals = -1;

    // decimals of money shown as "#.#0": two decimals and no digit before
    // the point below 1 (12.5 shows "12.50", 0.5 shows ".50").
    static constexpr int BareCents = -2;

    static GridColumn text(QString field, QString title)
    {
        return {std::move(field), std::move(title), GridKind::Text, true, -1};
    }
    static GridColumn integer(QString field, QString title)
    {
        return {std::move(field), std::move(title), GridKind::Integer, true, -1};
    }
    static GridColumn money(QString field, QString title, int decimals = -1)
    {
        return {std::move(field), std::move(title), GridKind::Money, true, decimals};
    }
    static GridColumn date(QString field, QString title)
    {
        return {std::move(field), std::move(title), GridKind::Date, true, -1};
    }
    // The same column, not shown (its values stay readable by field).
    GridColumn hidden() const
    {
        GridColumn copy = *this;
        copy.visible = false;
        return copy;
    }

    bool isNumeric() const { return kind == GridKind::Integer || kind == GridKind::Money; }
};

using GridColumns = QList<GridColumn>;
