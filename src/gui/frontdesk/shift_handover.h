#pragma once

#include <QDateTime>
#include <QDialog>
#include <optional>

#include "core/frontdesk/shift_handover_service.h"
#include "core/frontdesk/shift_totals.h"

class AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "收银交班": the figures of the shift since the previous handover, the
// shift row, the shift receipt, and the next cashier logged in after a
// password check.
class ShiftHandover : public QDialog {
    Q_OBJECT

public:
    explicit ShiftHandover(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void load();
    void handOver();
    void showRefusalAt(const Refusal& refusal);

    AppContext& m_context;
    QDateTime m_opened;
    ShiftTotals m_totals;
    ShiftHandoverService m_service;
    std::optional<ShiftFigures> m_figures;
    QString m_serial;

    QLabel* m_serialLabel;
    QComboBox* m_shiftName;
    QList<QLabel*> m_figureLabels;
    QLabel* m_operatorLabel;
    QLineEdit* m_remark;
    QComboBox* m_nextOperator;
    QLineEdit* m_password;
    QCheckBox* m_print;
    QPushButton* m_handOver;
    QPushButton* m_cancel;
};
