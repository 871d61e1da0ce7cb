/*
 * Declares the balance query dialog. It holds the query and rights objects, a single-shot
 * auto-read timer and a first-show flag, and exposes the grid, the number field, query() and
 * readCard() as slots.
 */
#pragma once

#include <QDialog>
#include <QTimer>

#include "core/members/member_balance_query.h"
#include "core/members/member_list.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;

// "会员余额/余次查询": the balance and remaining counts of one member or,
// with no number, of every member, with the totals below.
class MemberBalanceQueryScreen : public QDialog {
    Q_OBJECT

public:
    // Delay in milliseconds between the first show and the automatic card read.
    static constexpr int AutoReadDelayMs = 500;

    explicit MemberBalanceQueryScreen(AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QLineEdit* numberEdit() const { return m_numberEdit; }

public slots:
    void query();
    void readCard();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exportRequested();

    AppContext& m_context;
    MemberBalanceQuery m_query;
    MemberList m_rights;
    QTimer m_autoRead;
    bool m_opened = false;

    QLineEdit* m_numberEdit;
    QPushButton* m_queryButton;
    QPushButton* m_readCardButton;
    QPushButton* m_returnButton;
    DataGrid* m_grid;
};
