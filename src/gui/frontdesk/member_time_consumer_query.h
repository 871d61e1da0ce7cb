#pragma once

#include <QDialog>

class AppContext;
class ConsumptionQueryBar;
class DataGrid;

// "会员计次消费查询明细表": the count consumptions of a member (exact
// number) or of everyone, in a date range. Empty until queried.
class MemberTimeConsumerQuery : public QDialog {
    Q_OBJECT

public:
    explicit MemberTimeConsumerQuery(AppContext& context, QWidget* parent = nullptr);

private:
    void list();

    AppContext& m_context;
    ConsumptionQueryBar* m_bar;
    DataGrid* m_grid;
};
