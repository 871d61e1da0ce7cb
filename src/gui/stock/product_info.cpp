/*
 * Edits one product record in a form built on RecordInfoDialog. In add mode the code comes from
 * ProductService::newCode and clear resets the form between additions; in edit mode fill loads the
 * stored product by code. Typing a name rewrites the pinyin field with CnPYIndex, and typing a
 * price copies it to the member price, except while m_filling is set during fill and clear. save
 * gathers the fields with collect and then either saves an edit or checks, confirms and adds.
 * refuse shows the refusal and focuses the field it names.
 */
#include "gui/stock/product_info.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/common/cn_py_index.h"
#include "core/shell/app_context.h"
#include "core/stock/product_catalog.h"
#include "gui/stock/code_field.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {
constexpr int TextMaxLength = 200;
// The notes field alone is capped at 19 characters, the code at 13, and the other text fields at
// TextMaxLength.
constexpr int NotesMaxLength = 19;
}  // namespace

ProductInfo::ProductInfo(AppContext& context, Mode mode, const QString& code, QWidget* parent)
    : RecordInfoDialog(context, mode, SysconfigKeys::FormAutoClose::ProductInfoAS, parent),
      m_service(context.database().connection(), context.clock())
{
    setObjectName(QStringLiteral("productInfoDialog"));
    setWindowTitle(QStringLiteral("商品信息"));

    const auto line = [this](const QString& name, int maxLength) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        return edit;
    };
    // The code is read-only: it comes from newCode or from the stored product, never from typing.
    m_code = line(QStringLiteral("codeLineEdit"), 13);
    m_code->setReadOnly(true);
    m_barcode = line(QStringLiteral("barcodeLineEdit"), TextMaxLength);
    // On top of its length cap, the barcode drops blanks and is raised to capitals.
    makeCodeField(m_barcode, TextMaxLength);
    m_name = line(QStringLiteral("nameLineEdit"), TextMaxLength);
    m_pinyin = line(QStringLiteral("pinyinLineEdit"), TextMaxLength);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("typeComboBox"));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unitComboBox"));
    m_cost = line(QStringLiteral("costLineEdit"), TextMaxLength);
    installAmountFilter(m_cost, 3);
    m_price = line(QStringLiteral("priceLineEdit"), TextMaxLength);
    installAmountFilter(m_price, 2);
    m_memberPrice = line(QStringLiteral("memberPriceLineEdit"), TextMaxLength);
    installAmountFilter(m_memberPrice, 2);
    m_notes = line(QStringLiteral("notesLineEdit"), NotesMaxLength);

    // Types and units load separately. A failure of either is shown and leaves that box empty, and
    // the dialog still opens.
    const ProductCatalog catalog(context.database().connection());
    if (const Result<QStringList> types = catalog.typeNames(); types) {
        m_type->addItems(*types);
    } else {
        showRefusal(this, types.refusal());
    }
    if (const Result<QStringList> units = m_service.units(); units) {
        m_unit->addItems(*units);
    } else {
        showRefusal(this, units.refusal());
    }
    // Neither box starts with an entry selected, and collect sends an empty string while the index
    // is -1.
    m_type->setCurrentIndex(-1);
    m_unit->setCurrentIndex(-1);

    auto* grid = new QGridLayout;
    // Each row is a label in column 0, the field in column 1 and, for money fields, a 元 label in
    // column 2.
    const auto row = [this, grid](int r, const QString& label, QWidget* field, bool yuan = false) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(field, r, 1);
        if (yuan) {
            grid->addWidget(new QLabel(QStringLiteral("元"), this), r, 2);
        }
    };
    row(0, QStringLiteral("商品编号："), m_code);
    row(1, QStringLiteral("商品条码："), m_barcode);
    row(2, QStringLiteral("商品名称："), m_name);
    row(3, QStringLiteral("拼音简码："), m_pinyin);
    row(4, QStringLiteral("商品类别："), m_type);
    row(5, QStringLiteral("计量单位："), m_unit);
    row(6, QStringLiteral("商品成本："), m_cost, true);
    row(7, QStringLiteral("商品售价："), m_price, true);
    row(8, QStringLiteral("会员售价："), m_memberPrice, true);
    row(9, QStringLiteral("商品备注："), m_notes);

    finishLayout(grid);

    // Enter in the barcode field, as after a scan, moves on to the name.
    connect(m_barcode, &QLineEdit::returnPressed, m_name, [this] { m_name->setFocus(); });
    // The copies follow the operator's typing only, never a fill from the store.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& name) {
        // Any typing in the name overwrites a pinyin code the operator entered by hand.
        if (!m_filling) {
            m_pinyin->setText(CnPYIndex(name));
        }
    });
    connect(m_price, &QLineEdit::textChanged, this, [this](const QString& price) {
        // In the same way, a price typed after the member price was set replaces the member price.
        if (!m_filling) {
            m_memberPrice->setText(price);
        }
    });

    // Add mode starts with a fresh code. Edit mode loads the product, and a failed load leaves
    // only the code shown.
    if (mode == Mode::Add) {
        m_code->setText(m_service.newCode());
    } else {
        fill(code);
    }
    m_barcode->setFocus();
}

void ProductInfo::fill(const QString& code)
{
    const Result<Product> product = ProductCatalog(context().database().connection()).byCode(code);
    // On failure the refusal is shown and the code is still set, so the form keeps the product it
    // was opened for while the other fields stay empty.
    if (!product) {
        showRefusal(this, product.refusal());
        m_code->setText(code);
        return;
    }
    // m_filling stops the name and price handlers from overwriting the stored pinyin and member
    // price while the fields are set.
    m_filling = true;
    m_code->setText(product->code);
    m_barcode->setText(product->barcode);
    m_name->setText(product->name);
    m_pinyin->setText(product->pinyinCode);
    // findText gives -1 for a type or unit that is not in the list, which leaves that box
    // unselected.
    m_type->setCurrentIndex(m_type->findText(product->type));
    m_unit->setCurrentIndex(m_unit->findText(product->unit));
    m_cost->setText(product->cost.toString());
    m_price->setText(product->price.toString());
    m_memberPrice->setText(product->memberPrice.toString());
    m_notes->setText(product->notes);
    m_filling = false;
}

void ProductInfo::clear()
{
    m_filling = true;
    // Prepares the next addition with a new code, empty fields and no type or unit. m_filling
    // keeps the emptied name and price from touching their copies.
    m_code->setText(m_service.newCode());
    for (QLineEdit* edit : {m_barcode, m_name, m_pinyin, m_cost, m_price, m_memberPrice, m_notes}) {
        edit->clear();
    }
    m_type->setCurrentIndex(-1);
    m_unit->setCurrentIndex(-1);
    m_filling = false;
    m_barcode->setFocus();
}

ProductInput ProductInfo::collect() const
{
    ProductInput input;
    input.code = m_code->text();
    input.barcode = m_barcode->text();
    input.name = m_name->text();
    input.pinyinCode = m_pinyin->text();
    // An unselected type or unit is sent as an empty string.
    input.type = m_type->currentIndex() < 0 ? QString() : m_type->currentText();
    input.unit = m_unit->currentIndex() < 0 ? QString() : m_unit->currentText();
    input.cost = m_cost->text();
    input.price = m_price->text();
    input.memberPrice = m_memberPrice->text();
    input.notes = m_notes->text();
    return input;
}

void ProductInfo::save()
{
    const ProductInput input = collect();
    // An edit is saved directly and closes with accept. An addition is checked, then confirmed by
    // the operator, then added, and closeOrClear follows. Any refusal stops the chain and keeps
    // the dialog open.
    if (mode() == Mode::Edit) {
        if (const Result<> saved = m_service.save(input); !saved) {
            refuse(saved.refusal());
            return;
        }
        accept();
        return;
    }
    if (const Result<> free = m_service.checkAdd(input); !free) {
        refuse(free.refusal());
        return;
    }
    if (!MessageBox::question(this, ProductService::addQuestionTitle(),
                              ProductService::addQuestion())) {
        return;
    }
    if (const Result<> added = m_service.add(input); !added) {
        refuse(added.refusal());
        return;
    }
    closeOrClear();
}

void ProductInfo::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    // A refusal with no focus field is only shown. Otherwise the matching widget in the table
    // below gets focus, and a field missing from the table leaves focus where it was.
    if (!refusal.hasFocus()) {
        return;
    }
    using Field = ProductService::Field;
    const std::pair<Field, QWidget*> fields[] = {
        {Field::Barcode, m_barcode}, {Field::Name, m_name},   {Field::Type, m_type},
        {Field::Cost, m_cost},       {Field::Price, m_price}, {Field::MemberPrice, m_memberPrice},
        {Field::Unit, m_unit}};
    for (const auto& [field, widget] : fields) {
        if (field == refusal.focusAs<Field>()) {
            widget->setFocus();
        }
    }
}
