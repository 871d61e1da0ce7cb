/*
 * Lets the cashier pick products from a filterable catalogue grid and pass each one to the
 * quantity dialog for the basket. The ProductBrowser supplies the grid, the filter and the current
 * product code. choose() turns that code into a Product, asks Basket for a quantity prompt using
 * the member flag and the inventory-overrun setting, and runs QuantityDialog on the prompt. The
 * auto-close box is read from sysconfig when the picker is built and written back in done(), so
 * the setting is saved however the picker closes.
 */
#include "gui/frontdesk/sale_product_picker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/frontdesk/basket.h"
#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/quantity_dialog.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/product_browser.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Passed to setFrozenColumns. Counted in setColumns order, the first five columns are ProCode,
// Barcode, PinyinCode, ProName and ProType.
constexpr int FrozenColumns = 5;

}  // namespace

SaleProductPicker::SaleProductPicker(AppContext& context, bool memberMode, QWidget* parent)
    : QDialog(parent), m_context(context), m_memberMode(memberMode)
{
    setObjectName(QStringLiteral("saleProductPicker"));
    const QString caption = QStringLiteral("选择商品");
    setWindowTitle(caption);
    resize(920, 560);

    auto* banner = new QLabel(caption, this);
    banner->setObjectName(QStringLiteral("bannerLabel"));
    banner->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_browser = new ProductBrowser(context.database().connection(),
                                   ProductBrowser::FilterPlace::AboveGrid, this);
    DataGrid* grid = m_browser->grid();
    grid->setColumns({
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("商品条码")),
        GridColumn::text(QStringLiteral("PinyinCode"), QStringLiteral("拼音简码")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存量")),
        GridColumn::money(QStringLiteral("Price"), QStringLiteral("售价(元)")),
        GridColumn::money(QStringLiteral("MemberPrice"), QStringLiteral("会员售价(元)")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("商品备注")),
    });
    // Each footer caption sits in the cell just before its figure: the row count goes under
    // PinyinCode and the inventory sum under Inventory.
    grid->setFooter({GridFooterCell::label(QStringLiteral("Barcode"), QStringLiteral("记录数：")),
                     GridFooterCell::count(QStringLiteral("PinyinCode")),
                     GridFooterCell::label(QStringLiteral("ProType"), QStringLiteral("库存总计：")),
                     GridFooterCell::sum(QStringLiteral("Inventory"))});
    grid->setFrozenColumns(FrozenColumns);

    auto* chooseButton = new QPushButton(QStringLiteral("选  择 (&I)"), this);
    chooseButton->setObjectName(QStringLiteral("choosePushButton"));
    auto* exit = new QPushButton(QStringLiteral("退  出(&E)"), this);
    exit->setObjectName(QStringLiteral("exitPushButton"));
    // Enter belongs to the filter and the grid, never to a button.
    for (QPushButton* button : {chooseButton, exit}) {
        button->setAutoDefault(false);
    }
    m_autoClose = new QCheckBox(QStringLiteral("自动关闭窗口"), this);
    m_autoClose->setObjectName(QStringLiteral("autoCloseCheckBox"));
    m_autoClose->setChecked(
        context.sysconfig().readBool(SysconfigKeys::FormAutoClose::SelectProduct, false));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_autoClose);
    buttons->addStretch();
    buttons->addWidget(chooseButton);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner, 0, Qt::AlignCenter);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);

    connect(m_browser, &ProductBrowser::productChosen, this, &SaleProductPicker::choose);
    connect(chooseButton, &QPushButton::clicked, this, [this] {
        // The grid takes the focus before choose() runs, so the button does not keep it while the
        // quantity dialog is open.
        m_browser->grid()->view()->setFocus();
        choose();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Started only after the columns, the footer and the signal connections are in place.
    m_browser->start();
}

void SaleProductPicker::done(int result)
{
    // accept(), reject(), Esc and the window's close button all end here in QDialog, so the box
    // state is saved whichever way the picker closes.
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::SelectProduct, m_autoClose->isChecked())) {
        // The box is a convenience; the picker closes all the same.
        qWarning("FormAutoClose/SelectProduct could not be written");
    }
    QDialog::done(result);
}

void SaleProductPicker::choose()
{
    // An empty grid means the filter matched nothing. The message comes from Basket and no lookup
    // is tried.
    if (m_browser->grid()->rowCount() == 0) {
        MessageBox::information(this, Basket::noProductsMessage());
        return;
    }
    const Result<Product> product = m_browser->catalog().byCode(m_browser->currentCode());
    // Read on every choice rather than once at construction, so whatever overrun setting is in
    // force at that moment applies.
    const bool overrun =
        m_context.sysconfig().readBool(SysconfigKeys::UserConfiguration::InventoryOverrun, false);
    Basket basket(m_context.database().connection());
    // A failed lookup becomes a failed prompt carrying the same refusal, so the single branch
    // below reports either failure.
    const Result<QuantityPrompt> prompt =
        product ? basket.promptForProduct(*product, m_memberMode, overrun)
                : Result<QuantityPrompt>(product.refusal());
    if (!prompt) {
        showRefusal(this, prompt.refusal());
    } else {
        QuantityDialog dialog(m_context, *prompt, this);
        dialog.exec();
        // With auto-close ticked, the picker accepts after one product. The filter is not reset
        // then because the dialog is closing.
        if (m_autoClose->isChecked()) {
            accept();
            return;
        }
    }
    // Reached after a refusal, or after a quantity dialog when auto-close is off, leaving the
    // browser ready for the next product.
    m_browser->resetFilter();
}
