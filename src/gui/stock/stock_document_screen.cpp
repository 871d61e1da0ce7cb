/*
 * Runs one modal screen for a document kind: the query row, the documents grid and the lines grid
 * of the selected document, with commands on both. The constructor builds the three group boxes
 * and loads the list once with the default m_query. Each command that changes data goes to
 * StockDocumentService and then re-reads the documents or lines through StockDocumentList, so the
 * grids show stored state rather than local edits. m_query keeps the filter of the last run for
 * every later reload, and the current document row drives the lines grid through
 * currentRowChanged.
 */
#include "gui/stock/stock_document_screen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/stock/code_field.h"
#include "gui/stock/stock_header_dialog.h"
#include "gui/stock/stock_line_dialog.h"
#include "gui/stock/stock_product_picker.h"
#include "gui/stock/stock_screen_texts.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Compared with the Audit column text; any other text, or no current row, counts as not audited.
const QString Audited = QStringLiteral("已审核");
const QString DeleteCaption = QStringLiteral("删除确认");

// The audit's untimed refusals ("无法找到商品!") come in the plain box that
// waits for the operator.
void showAuditRefusal(QWidget* parent, const Refusal& refusal)
{
    // Timed refusals and refusals with an empty message still go through showRefusal.
    if (refusal.timeoutMs == Refusal::Untimed && !refusal.message.isEmpty()) {
        MessageBox::plain(parent, refusal.message);
    } else {
        showRefusal(parent, refusal);
    }
}

// Enter in the code and barcode fields is theirs, never a button's.
QPushButton* button(QWidget* parent, const QString& text, const QString& name)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

QDateEdit* datePicker(QWidget* parent, const QString& name, QDate date)
{
    auto* picker = named(new QDateEdit(date, parent), name);
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    picker->setCalendarPopup(true);
    // Pickers start disabled; buildQuery enables them only while the date check box is checked.
    picker->setEnabled(false);
    return picker;
}

}  // namespace

StockDocumentScreen::StockDocumentScreen(AppContext& context, StockDocumentKind::Id kind,
                                         QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_kind(kind),
      m_table(StockDocumentKind::of(kind)),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser),
      m_list(context.database().connection())
{
    const StockScreenTexts& texts = StockScreenTexts::of(kind);
    setObjectName(texts.screenName);
    setWindowTitle(texts.caption);
    resize(960, 640);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildQuery());
    // The stretch factors 3 and 2 share spare height between the documents grid and the lines grid
    // in that ratio.
    layout->addWidget(buildDocuments(), 3);
    layout->addWidget(buildLines(), 2);

    // Runs with the default-constructed m_query, so the first list has no code or date filter.
    reloadDocuments();
    m_code->setFocus();
}

QWidget* StockDocumentScreen::buildQuery()
{
    auto* group =
        named(new QGroupBox(QStringLiteral("查询条件"), this), QStringLiteral("queryGroupBox"));
    m_code = named(new QLineEdit(group), QStringLiteral("codeLineEdit"));
    m_code->setMaxLength(14);
    makeCodeField(m_code);
    const QDate today = m_context.clock().now().date();
    m_useDates =
        named(new QCheckBox(QStringLiteral("日期"), group), QStringLiteral("dateCheckBox"));
    // Starts three months back from today; QDate::addMonths clamps a day the target month lacks to
    // its last day.
    m_from = datePicker(group, QStringLiteral("fromDateEdit"), today.addMonths(-3));
    m_to = datePicker(group, QStringLiteral("toDateEdit"), today);
    auto* run = button(group, QStringLiteral("查  询 (&Q)"), QStringLiteral("queryPushButton"));
    auto* exit = button(group, QStringLiteral("退  出 (&E)"), QStringLiteral("exitPushButton"));

    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(StockScreenTexts::of(m_kind).codeLabel, group));
    row->addWidget(m_code);
    row->addWidget(new QLabel(QStringLiteral("提示: 支持模糊查询"), group));
    row->addWidget(m_useDates);
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), group));
    row->addWidget(m_to);
    row->addStretch();
    row->addWidget(run);
    row->addWidget(exit);

    // The pickers follow the box, but query() reads their dates only while it is checked.
    connect(m_useDates, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_useDates, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    // Enter in the code field runs the query; no button is auto-default, so Enter does nothing
    // else here.
    connect(m_code, &QLineEdit::returnPressed, this, &StockDocumentScreen::query);
    connect(run, &QPushButton::clicked, this, &StockDocumentScreen::query);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    return group;
}

QWidget* StockDocumentScreen::buildDocuments()
{
    const StockScreenTexts& texts = StockScreenTexts::of(m_kind);
    auto* group =
        named(new QGroupBox(texts.documentsTitle, this), QStringLiteral("documentsGroupBox"));
    m_documents = named(new DataGrid(group), QStringLiteral("documentsDataGrid"));
    const GridColumns columns = StockDocumentList::documentColumns(m_kind);
    m_documents->setColumns(columns);
    // Label in the first column and row count in the second, so documentColumns must return at
    // least two columns.
    m_documents->setFooter({GridFooterCell::label(columns.at(0).field, texts.countLabel),
                            GridFooterCell::count(columns.at(1).field)});

    auto* buttons = new QHBoxLayout;
    auto* add = button(group, QStringLiteral("添 加(&A)"), QStringLiteral("addPushButton"));
    auto* edit = button(group, QStringLiteral("修 改(&S)"), QStringLiteral("editPushButton"));
    auto* audit = button(group, QStringLiteral("审 核(&H)"), QStringLiteral("auditPushButton"));
    auto* remove = button(group, QStringLiteral("删 除(&D)"), QStringLiteral("deletePushButton"));
    auto* cancel =
        button(group, QStringLiteral("取消审核(&H)"), QStringLiteral("cancelAuditPushButton"));
    auto* exportButton =
        button(group, QStringLiteral("导出到EXCEL"), QStringLiteral("exportDocumentsPushButton"));
    if (!texts.screenNote.isEmpty()) {
        buttons->addWidget(named(new QLabel(texts.screenNote, group), QStringLiteral("noteLabel")));
    }
    buttons->addStretch();
    for (QPushButton* b : {add, edit, audit, remove, cancel, exportButton}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_documents);
    layout->addLayout(buttons);

    // Every change of selected document re-reads its lines.
    connect(m_documents, &DataGrid::currentRowChanged, this, &StockDocumentScreen::reloadLines);
    // Double-click adds a document on an empty grid and edits the current one otherwise.
    connect(m_documents, &DataGrid::rowDoubleClicked, this, &StockDocumentScreen::openDocument);
    connect(add, &QPushButton::clicked, this, &StockDocumentScreen::addDocument);
    connect(edit, &QPushButton::clicked, this, &StockDocumentScreen::editDocument);
    connect(audit, &QPushButton::clicked, this, &StockDocumentScreen::audit);
    connect(remove, &QPushButton::clicked, this, &StockDocumentScreen::deleteDocument);
    connect(cancel, &QPushButton::clicked, this, &StockDocumentScreen::cancelAudit);
    connect(exportButton, &QPushButton::clicked, m_documents, &DataGrid::exportToExcel);
    return group;
}

QWidget* StockDocumentScreen::buildLines()
{
    const StockScreenTexts& texts = StockScreenTexts::of(m_kind);
    auto* group = named(new QGroupBox(texts.linesTitle, this), QStringLiteral("linesGroupBox"));
    m_lines = named(new DataGrid(group), QStringLiteral("linesDataGrid"));
    m_lines->setColumns(StockDocumentList::lineColumns(m_kind));
    m_lines->setFooter(
        {GridFooterCell::label(QStringLiteral("ProCode"), QStringLiteral("记录数：")),
         GridFooterCell::count(QStringLiteral("ProName")),
         GridFooterCell::label(QStringLiteral("MeasurementUnit"), QStringLiteral("数量总计：")),
         GridFooterCell::sum(QStringLiteral("Inventory")),
         GridFooterCell::label(QStringLiteral("Cost"), QStringLiteral("金额总计：")),
         GridFooterCell::sum(QStringLiteral("SAM"))});
    // Customer-return lines keep their delivered order; the other kinds can be sorted.
    m_lines->setSortable(m_kind != StockDocumentKind::CustomerReturn);

    m_barcode = named(new QLineEdit(group), QStringLiteral("barcodeLineEdit"));
    makeCodeField(m_barcode);
    auto* add = button(group, QStringLiteral("添 加(&P)"), QStringLiteral("addLinePushButton"));
    auto* remove =
        button(group, QStringLiteral("删 除(R)"), QStringLiteral("deleteLinePushButton"));
    auto* exportButton =
        button(group, QStringLiteral("导出到EXCEL"), QStringLiteral("exportLinesPushButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("条码快速录入："), group));
    buttons->addWidget(m_barcode);
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(exportButton);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_lines);
    layout->addLayout(buttons);

    connect(m_barcode, &QLineEdit::returnPressed, this, &StockDocumentScreen::enterBarcode);
    connect(add, &QPushButton::clicked, this, &StockDocumentScreen::addLine);
    connect(remove, &QPushButton::clicked, this, &StockDocumentScreen::deleteLine);
    connect(exportButton, &QPushButton::clicked, m_lines, &DataGrid::exportToExcel);
    return group;
}

void StockDocumentScreen::query()
{
    // Resetting first drops dates of a previous run, so an unchecked box means no date bounds at
    // all.
    m_query = {};
    m_query.code = m_code->text().trimmed();
    if (m_useDates->isChecked()) {
        m_query.from = m_from->date();
        m_query.to = m_to->date();
    }
    reloadDocuments();
}

// Takes the current document's code before setRows replaces the rows, then reselects that code if
// it is still listed; with keepCurrent false or the code gone, no row is reselected here.
void StockDocumentScreen::reloadDocuments(bool keepCurrent)
{
    const QVariant code = keepCurrent ? m_documents->currentValue(m_table.codeColumn) : QVariant();
    const Result<GridRows> rows = m_list.documents(m_kind, m_query);
    // On failure both grids keep their old rows and the lines are not re-read.
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_documents->setRows(*rows);
    const int row = code.isValid() ? m_documents->findRow(m_table.codeColumn, code) : -1;
    if (row >= 0) {
        m_documents->setCurrentRow(row);
    }
    // Lines are re-read whichever row ends up current, including none.
    reloadLines();
}

void StockDocumentScreen::reloadLines()
{
    const QString code = currentCode();
    // With no current document the lines grid is emptied, not left showing the previous document's
    // lines.
    if (code.isEmpty()) {
        m_lines->setRows(GridRows());
        return;
    }
    const Result<GridRows> rows = m_list.lines(m_kind, code);
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_lines->setRows(*rows);
}

QString StockDocumentScreen::currentCode() const
{
    // Empty when no row is current, which every command treats as nothing selected.
    return m_documents->currentRow() < 0 ? QString()
                                         : m_documents->currentValue(m_table.codeColumn).toString();
}

bool StockDocumentScreen::currentAudited() const
{
    return m_documents->currentRow() >= 0 &&
           m_documents->currentValue(QStringLiteral("Audit")).toString() == Audited;
}

void StockDocumentScreen::addDocument()
{
    StockHeaderDialog dialog(m_context, m_kind, m_service, this);
    // The new document is the newest: it is listed first and selected.
    reloadDocuments(dialog.exec() != QDialog::Accepted);
    // Focus moves to the barcode field so lines can be scanned straight away.
    m_barcode->setFocus();
}

void StockDocumentScreen::editDocument()
{
    // Checked first; with no current row currentAudited is false, and the next check returns
    // silently.
    if (currentAudited()) {
        MessageBox::information(this, m_table.editRefused);
        return;
    }
    if (m_documents->currentRow() < 0) {
        return;
    }
    // Copies every field of the current row into a hash that StockHeaderDialog::edit reads by
    // column name.
    QVariantHash document;
    const GridRows& rows = m_documents->rows();
    const int row = m_documents->currentRow();
    for (const QString& field : rows.fields()) {
        document.insert(field, m_documents->value(row, field));
    }
    StockHeaderDialog dialog(m_context, m_kind, m_service, this);
    dialog.edit(document);
    dialog.exec();
    // Reloaded whether the dialog saved or was cancelled; the current document is kept by its
    // code.
    reloadDocuments();
}

void StockDocumentScreen::openDocument()
{
    if (m_documents->rowCount() == 0) {
        addDocument();
    } else {
        editDocument();
    }
}

void StockDocumentScreen::deleteDocument()
{
    if (currentAudited()) {
        MessageBox::information(this, m_table.deleteRefused);
        return;
    }
    const QString code = currentCode();
    // Nothing selected or the question declined: nothing is deleted and nothing is reloaded.
    if (code.isEmpty() || !MessageBox::question(this, DeleteCaption, m_table.deleteQuestion)) {
        return;
    }
    // A refused delete is shown, and the list is reloaded either way.
    if (const Result<> deleted = m_service.deleteDocument(m_kind, code); !deleted) {
        showRefusal(this, deleted.refusal());
    }
    reloadDocuments();
}

void StockDocumentScreen::audit()
{
    const QString code = currentCode();
    // Nothing selected or already audited: returns without a message.
    if (code.isEmpty() || currentAudited()) {
        return;
    }
    // A kind with an empty auditQuestion audits without confirmation.
    if (!m_table.auditQuestion.isEmpty() &&
        !MessageBox::question(this, QStringLiteral("审核确认"), m_table.auditQuestion)) {
        return;
    }
    const Result<AuditOutcome> outcome = m_service.audit(m_kind, code);
    // Reloaded before any message, so the Audit column already shows the outcome while the box is
    // open, on success or refusal.
    reloadDocuments();
    if (!outcome) {
        showAuditRefusal(this, outcome.refusal());
        return;
    }
    MessageBox::information(this, outcome->message);
    // A non-empty refundMessage adds a second box after the audit message.
    if (!outcome->refundMessage.isEmpty()) {
        MessageBox::notice(this, QStringLiteral("货款退还"), outcome->refundMessage);
    }
}

void StockDocumentScreen::cancelAudit()
{
    const QString code = currentCode();
    // Only an audited document can be cancelled; otherwise returns without a message.
    if (code.isEmpty() || !currentAudited()) {
        return;
    }
    if (!m_table.cancelQuestion.isEmpty() &&
        !MessageBox::question(this, QStringLiteral("取消审核"), m_table.cancelQuestion)) {
        return;
    }
    // On success the result is the message text shown below.
    const Result<QString> cancelled = m_service.cancelAudit(m_kind, code);
    reloadDocuments();
    if (!cancelled) {
        showAuditRefusal(this, cancelled.refusal());
        return;
    }
    MessageBox::information(this, *cancelled);
}

void StockDocumentScreen::addLine()
{
    // Audited documents take no new lines; the refusal text is per kind.
    if (currentAudited()) {
        MessageBox::information(this, m_table.lineRefused);
        return;
    }
    const QString code = currentCode();
    // With no document selected the picker is not opened, but the barcode field is still cleared
    // and focused.
    if (!code.isEmpty()) {
        StockProductPicker picker(m_context, m_kind, m_service, code, this);
        picker.exec();
        reloadLines();
    }
    m_barcode->clear();
    m_barcode->setFocus();
}

void StockDocumentScreen::deleteLine()
{
    if (currentAudited()) {
        MessageBox::information(this, m_table.lineRefused);
        return;
    }
    const QString code = currentCode();
    // With no line selected, focus goes to the lines view instead of asking.
    if (m_lines->currentRow() < 0) {
        m_lines->view()->setFocus();
        return;
    }
    if (!MessageBox::question(this, DeleteCaption, m_table.lineDeleteQuestion)) {
        return;
    }
    // The line to delete is named by its product code within the current document.
    const QString proCode = m_lines->currentValue(QStringLiteral("ProCode")).toString();
    if (const Result<> deleted = m_service.deleteLine(m_kind, code, proCode); !deleted) {
        showRefusal(this, deleted.refusal());
    }
    reloadLines();
}

void StockDocumentScreen::enterBarcode()
{
    const QString code = currentCode();
    const QString barcode = m_barcode->text();
    // Cleared before the lookup, so after a failed scan the field is empty and ready for the next
    // one.
    m_barcode->clear();
    // With no document selected the scanned code is discarded.
    if (code.isEmpty()) {
        return;
    }
    const Result<StockLineProduct> product = m_service.lineProductByBarcode(m_kind, code, barcode);
    if (!product) {
        showRefusal(this, product.refusal());
    } else {
        StockLineDialog dialog(m_context, m_kind, m_service, code, *product, this);
        dialog.exec();
    }
    // Lines are re-read after the dialog closes or the lookup is refused, and focus returns for
    // the next scan.
    reloadLines();
    m_barcode->setFocus();
}
