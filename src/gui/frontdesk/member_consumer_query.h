#pragma once

#include <QDialog>

#include "core/frontdesk/consumption_queries.h"

class AppContext;
class ConsumptionQueryBar;
class DataGrid;

// "会员消费查询明细表": the money sales, newest first, above the product
// lines of the sale chosen. Years of sales are read as the list scrolls.
class MemberConsumerQuery : public QDialog {
    Q_OBJECT

public:
    explicit MemberConsumerQuery(AppContext& context, QWidget* parent = nullptr);

private:
    void list(const ListQuery& query);
    void showLines(int row);

    AppContext& m_context;
    ConsumptionQueries m_queries;
    ConsumptionQueryBar* m_bar;
    DataGrid* m_sales;
    DataGrid* m_lines;
};
