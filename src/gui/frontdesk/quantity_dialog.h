#pragma once

#include <QDialog>

#include "core/frontdesk/basket.h"

class AppContext;
class QLineEdit;

// "选择商品数量": how many of one product go into the basket, or the new
// quantity of a basket row (edit mode). The basket checks and writes.
class QuantityDialog : public QDialog {
    Q_OBJECT

public:
    QuantityDialog(AppContext& context, QuantityPrompt prompt, QWidget* parent = nullptr);

private:
    void confirm();

    AppContext& m_context;
    QuantityPrompt m_prompt;
    QLineEdit* m_quantity = nullptr;
};
