#pragma once

#include <QGroupBox>

#include "core/frontdesk/consumption_queries.h"

class AppContext;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The query bar of the front desk's lists: a key (member number or shift
// serial; blanks dropped, a-z as capitals), the date range (three months
// back to today), "查  询 (&Q)" (the dialog's default button), "退  出 (&E)"
// and, on the consumption lists, "读IC卡(F2)" with F2: with a reader the
// card's member number is put in and the query runs; without one F2 moves
// to the number and the button does nothing.
class ConsumptionQueryBar : public QGroupBox {
    Q_OBJECT

public:
    ConsumptionQueryBar(AppContext& context, const QString& keyLabel, bool readsCards,
                        QWidget* parent);

    ListQuery query() const;
    QLineEdit* keyEdit() const { return m_key; }

signals:
    void queryRequested();
    void exitRequested();

private:
    void pressF2();

    AppContext& m_context;
    QLineEdit* m_key;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QPushButton* m_query;
    QPushButton* m_exit;
    QPushButton* m_readCard = nullptr;
};
