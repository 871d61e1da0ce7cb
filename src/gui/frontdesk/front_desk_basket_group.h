#pragma once

#include <QGroupBox>
#include <QList>

#include "core/common/decimal.h"
#include "core/frontdesk/basket.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;

// The basket of the till (" 购买商品明细 "): the barcode field, the
// buttons and the rows of ConsumerTempTable with their footer. Adding and
// editing go through the quantity dialog; the panel says which price (the
// mode) applies and hears when the basket was read afresh.
class FrontDeskBasketGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit FrontDeskBasketGroup(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* barcodeEdit() const { return m_barcode; }
    DataGrid* grid() const { return m_grid; }
    const QList<BasketLine>& lines() const { return m_lines; }

    // Reads the basket afresh; basketLoaded() follows.
    void reload();
    // Deletes every row, then reads the (empty) basket.
    void empty();

    // Barcode entry, with the price of the mode given.
    void addBarcode(bool memberMode);
    // "添加(&A)": the product picker, then the basket read afresh.
    void pickProducts(bool memberMode);
    // The quantity of the current row, through the quantity dialog.
    void editCurrent();
    // "删除(&D)": the current row at once, without a question.
    void deleteCurrent();

signals:
    void basketLoaded(const Decimal& total);
    // Enter in the barcode field (the panel sets the mode, then calls addBarcode).
    void barcodeEntered();
    void addRequested();
    void countConsumptionRequested();
    // The barcode field got the focus.
    void barcodeFieldEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inventoryOverrun() const;
    void askQuantity(const Result<QuantityPrompt>& prompt);

    AppContext& m_context;
    QList<BasketLine> m_lines;
    QLineEdit* m_barcode = nullptr;
    DataGrid* m_grid = nullptr;
};
