#pragma once

#include <QDialog>

#include "core/reports/member_detail_lists.h"

class AppContext;
class DataGrid;
class QDateEdit;
class QLineEdit;

// One of the member detail lists ("会员存款明细表", ...): the records of one
// member or of all in a date range. Nothing is listed until the first query.
class MemberDetailListScreen : public QDialog {
    Q_OBJECT

public:
    MemberDetailListScreen(MemberDetailKind kind, AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

private:
    void query();
    void readCard(bool fromKey);

    AppContext& m_context;
    const MemberDetailList& m_list;
    QLineEdit* m_number = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    DataGrid* m_grid = nullptr;
};
