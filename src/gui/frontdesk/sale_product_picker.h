#pragma once

#include <QDialog>

class AppContext;
class ProductBrowser;
class QCheckBox;

// "选择商品": finds products by type and pinyin code and puts each chosen
// one into the till's basket through the quantity dialog. Stays open for
// further products unless "自动关闭窗口" is ticked.
class SaleProductPicker : public QDialog {
    Q_OBJECT

public:
    // `memberMode`: the member price is offered instead of the price.
    SaleProductPicker(AppContext& context, bool memberMode, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void choose();

    AppContext& m_context;
    bool m_memberMode = false;
    ProductBrowser* m_browser = nullptr;
    QCheckBox* m_autoClose = nullptr;
};
