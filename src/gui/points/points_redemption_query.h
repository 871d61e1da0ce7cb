/*
 * Declares the redemption query dialog: the query object bound to the database connection, the
 * auto-read timer and the condition widgets that runQuery reads.
 */
#pragma once

#include <QDialog>
#include <QTimer>

#include "core/points/points_redemption_query.h"

class AppContext;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "会员积分返现/返次/兑换查询": the redemptions of one kind in a period.
class PointCashingQuery : public QDialog {
    Q_OBJECT

public:
    // Wait between the first show and the automatic card read.
    static constexpr int AutoReadDelayMs = 500;

    explicit PointCashingQuery(AppContext& context, QWidget* parent = nullptr);

    // True while the first-show card read is still waiting on its timer.
    bool isAutoReadPending() const { return m_autoRead.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runQuery();
    void readCard();
    void exportRows();

    AppContext& m_context;
    PointsRedemptionQuery m_query;
    QTimer m_autoRead;
    bool m_opened = false;

    QComboBox* m_type;
    QLineEdit* m_number;
    QDateEdit* m_from;
    QDateEdit* m_to;
    DataGrid* m_grid;
};
