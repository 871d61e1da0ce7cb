#pragma once

#include "core/stock/product_service.h"
#include "gui/stock/record_info_dialog.h"

class AppContext;
class QComboBox;
class QLineEdit;

// "商品信息": one product, added or edited. The list screen sets the mode for
// each opening; an edit shows the stored row as it is, member price and
// pinyin code included.
class ProductInfo : public RecordInfoDialog {
    Q_OBJECT

public:
    // Edit mode reads the product of `code`.
    ProductInfo(AppContext& context, Mode mode, const QString& code = {},
                QWidget* parent = nullptr);

private:
    void save() override;
    void clear() override;
    void fill(const QString& code);
    ProductInput collect() const;
    void refuse(const Refusal& refusal);

    ProductService m_service;
    bool m_filling = false;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_barcode = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_pinyin = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_cost = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_memberPrice = nullptr;
    QLineEdit* m_notes = nullptr;
};
