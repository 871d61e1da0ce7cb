#pragma once

#include <QDialog>

#include "core/stock/product_service.h"

class AppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "商品信息": one product, added or edited. The list screen sets the mode for
// each opening; an edit shows the stored row as it is, member price and
// pinyin code included.
class ProductInfo : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Add, Edit };

    // Edit mode reads the product of `code`.
    ProductInfo(AppContext& context, Mode mode, const QString& code = {},
                QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    void done(int result) override;

private:
    void save();
    void clear();
    void fill(const QString& code);
    ProductInput collect() const;
    void refuse(const Refusal& refusal);

    AppContext& m_context;
    ProductService m_service;
    Mode m_mode;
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
    QCheckBox* m_autoClose = nullptr;
};
