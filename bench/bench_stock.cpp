// Goods and stock on a full shop: every case BM_X beside BM_X_Bare, the
// statements it rests on run directly on the same file, so that one JSON run
// gives each ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <memory>

#include "bench_support.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"
#include "core/stock/product_catalog.h"
#include "core/stock/stock_document_list.h"
#include "core/stock/stock_document_service.h"
#include "core/stock/stock_report.h"
#include "gui/widgets/grid_model.h"
#include "stock_data.h"

namespace {

// The only size generated with documents and lines, so every document, audit and report case runs
// on it; it is also the largest lookup size.
constexpr int FullShop = 50'000;
// Line count of each of the two extra stock-in documents that the audit twins work on.
constexpr int AuditLines = 200;
// Keys drawn per lookup case; the loops cycle through them, so a case that runs 5000 iterations
// reuses each key about five times.
constexpr int LookupKeys = 1024;

// Eleven columns in the same order as productColumns(); lookupBare reads them by position 0 to 10,
// and the bare cases append a WHERE or ORDER BY clause, so the text must end without one.
const QLatin1StringView ProductColumns(
    "SELECT ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, MeasurementUnit, Cost, "
    "Price, MemberPrice, Notes FROM ProductInfo");

// The shops the cases run on, generated on first use and kept for the run:
// the full one with its documents, smaller ones with products only.
class Shops {
public:
    // Builds a shop on its first request and keeps it; operator[] inserts an empty pointer for a
    // new size, which the check below fills.
    StockData* shop(int products)
    {
        std::unique_ptr<StockData>& shop = m_shops[products];
        if (!shop) {
            StockSizes sizes;
            sizes.products = products;
            // Sizes other than FullShop get products only, since only the lookup cases use them.
            if (products != FullShop) {
                sizes.documentsPerKind = 0;
                sizes.lines = 0;
            }
            shop = std::make_unique<StockData>(QString::number(products), sizes);
            // Both audit documents get the same AuditLines lines, so the service case and the bare
            // case each audit a document of their own and never touch the other's stock marks.
            if (shop->isValid()) {
                m_audited[products] = {
                    shop->addStockIn(QStringLiteral("RK900000000001"), AuditLines),
                    shop->addStockIn(QStringLiteral("RK900000000002"), AuditLines)};
            }
        }
        // An invalid shop stays in the map, so a failed generation is not retried and every later
        // request for that size returns nullptr again.
        return shop->isValid() ? shop.get() : nullptr;
    }

    // Two documents of AuditLines lines: one for the service, one for the bare twin.
    QString auditDocument(int products, bool bare) const
    {
        // Gives an empty code when the size was never built or its generation failed.
        const auto found = m_audited.find(products);
        return found == m_audited.end() ? QString()
                                        : (bare ? found->second.second : found->second.first);
    }

private:
    // Keyed by product count; each StockData lives behind a unique_ptr, so pointers handed out
    // stay valid when new sizes are added to the map.
    std::map<int, std::unique_ptr<StockData>> m_shops;
    // first is the document for the service case, second the one for the bare twin.
    std::map<int, std::pair<QString, QString>> m_audited;
};

// Every case calls this before its loop and returns at once on nullptr, so a failed shop is
// reported as a skipped case with this message.
StockData* shopFor(benchmark::State& state, Shops& shops, int products)
{
    StockData* shop = shops.shop(products);
    if (!shop) {
        state.SkipWithError("the shop could not be generated");
    }
    return shop;
}

// Every value of every remaining row, kept as a list load keeps them.
qsizetype readRows(QSqlQuery& query, QList<QVariant>& cells)
{
    // Column count is taken once from the executed query; cells are appended row after row, so 3
    // rows of 11 columns leave 33 cells and return 3.
    const int columns = query.record().count();
    qsizetype rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i) {
            cells.append(query.value(i));
        }
        ++rows;
    }
    return rows;
}

// Product codes or barcodes picked across the whole catalogue.
QStringList lookupKeys(int products, bool barcode)
{
    // Seeded with the product count, so the keys are the same on every run and the same for both
    // twins at one size.
    QRandomGenerator random(products);
    QStringList keys;
    for (int i = 0; i < LookupKeys; ++i) {
        // bounded(products) yields 0 to products-1, so each key names a product the shop
        // generated.
        const int product = random.bounded(products);
        keys << (barcode ? StockData::barcode(product) : StockData::productCode(product));
    }
    return keys;
}

// ---- Lookups by barcode and code -------------------------------------------

void lookup(benchmark::State& state, Shops& shops, bool barcode)
{
    // range(0) is the shop size from the sizes argument list: 1'000, 10'000 or FullShop.
    StockData* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    const ProductCatalog catalog(shop->db());
    // Drawn from the generated size rather than the argument, so the keys match the shop's own
    // data.
    const QStringList keys = lookupKeys(shop->sizes().products, barcode);
    int i = 0;
    for (auto _ : state) {
        // The index wraps, e.g. iteration 1030 uses key 6.
        const QString& key = keys.at(i++ % LookupKeys);
        const Result<Product> product = barcode ? catalog.byBarcode(key) : catalog.byCode(key);
        // A miss means keys and data disagree; the case stops instead of timing failed lookups.
        if (!product) {
            state.SkipWithError("product not found");
            break;
        }
        benchmark::DoNotOptimize(product);
    }
}

void lookupBare(benchmark::State& state, Shops& shops, bool barcode)
{
    StockData* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    const QStringList keys = lookupKeys(shop->sizes().products, barcode);
    // Prepared once outside the loop and reused, so the bare twin times only execution and reading
    // the row.
    QSqlQuery query(shop->db());
    query.setForwardOnly(true);
    query.prepare(ProductColumns + (barcode ? QLatin1StringView(" WHERE Barcode = ?")
                                            : QLatin1StringView(" WHERE ProCode = ?")));
    int i = 0;
    for (auto _ : state) {
        // Skips when execution fails or no row comes back.
        if (!execute(query, {keys.at(i++ % LookupKeys)}) || !query.next()) {
            state.SkipWithError("product not found");
            break;
        }
        // 11 is the number of columns in ProductColumns.
        for (int c = 0; c < 11; ++c) {
            benchmark::DoNotOptimize(query.value(c));
        }
        // Releases the result so the next execution of the same prepared statement starts fresh.
        query.finish();
    }
}

// ---- Product lists ----------------------------------------------------------

GridColumns productColumns()
{
    // Order must follow ProductColumns and the values productRows appends; sortGrid's arguments
    // index this list, so 1, 5 and 7 pick ProName, Inventory and Cost.
    return {
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("PinyinCode"), QStringLiteral("拼音码")),
        GridColumn::text(QStringLiteral("Barcode"), QStringLiteral("条形码")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存量")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::money(QStringLiteral("Cost"), QStringLiteral("成本")),
        GridColumn::money(QStringLiteral("Price"), QStringLiteral("零售价")),
        GridColumn::money(QStringLiteral("MemberPrice"), QStringLiteral("会员价")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("备注")),
    };
}

GridFooterCells productFooter()
{
    // Cells refer to columns by field name, so these names must exist in productColumns().
    return {GridFooterCell::label(QStringLiteral("ProCode"), QStringLiteral("记录数：")),
            GridFooterCell::count(QStringLiteral("Barcode")),
            GridFooterCell::label(QStringLiteral("MemberPrice"), QStringLiteral("库存总计:")),
            GridFooterCell::sum(QStringLiteral("Inventory"))};
}

// What the product screen hands its grid.
GridRows productRows(const QList<Product>& products)
{
    // The field list comes from the columns, so GridRows carries the names the footer cells refer
    // to.
    QStringList fields;
    for (const GridColumn& column : productColumns()) {
        fields << column.field;
    }
    GridRows rows(fields);
    rows.reserve(int(products.size()));
    for (const Product& p : products) {
        // Values must stay in column order, since each row is positional against the fields given
        // to GridRows.
        rows.appendRow({p.code, p.name, p.pinyinCode, p.barcode, p.type, p.inventory, p.unit,
                        QVariant::fromValue(p.cost), QVariant::fromValue(p.price),
                        QVariant::fromValue(p.memberPrice), p.notes});
    }
    return rows;
}

QString pinyinPrefix(const StockData& shop, benchmark::State& state)
{
    // Takes the first range(0) characters of product 0's pinyin code; Arg 1 gives a one-character
    // prefix, which can match more products than Arg 3.
    return shop.pinyinCode(0).left(int(state.range(0)));
}

// Arg: the length of the prefix typed.
void pinyinFilter(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // Only the pinyin member of the filter is set; type and the third member stay empty.
    browseProducts(state, shop->db(), ProductFilter{{}, pinyinPrefix(*shop, state), {}});
}

void pinyinFilterBare(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // Uppercased with a trailing wildcard to match the UPPER(...) LIKE below: a prefix "ab"
    // becomes "AB%".
    const QString pattern = pinyinPrefix(*shop, state).toUpper() + u'%';
    qsizetype found = 0;
    for (auto _ : state) {
        // The query is built and prepared inside the loop, so preparation is part of each timed
        // iteration here, unlike lookupBare.
        QSqlQuery query(shop->db());
        query.setForwardOnly(true);
        query.prepare(ProductColumns +
                      QLatin1StringView(" WHERE UPPER(PinyinCode) LIKE ? ESCAPE '\\'"));
        QList<QVariant> cells;
        if (!execute(query, {pattern})) {
            state.SkipWithError("select failed");
            break;
        }
        found = readRows(query, cells);
        benchmark::DoNotOptimize(cells);
    }
    // Reports the match count of the last iteration, so both twins' row numbers can be compared in
    // the output.
    state.counters["rows"] = double(found);
}

// Arg 0: every product; 1: one type (250 of them).
ProductFilter gridFilter(benchmark::State& state)
{
    // Arg 0 leaves the type empty, which means no type filter; Arg 1 filters on the name
    // typeName(7) returns.
    return ProductFilter{state.range(0) == 0 ? QString() : StockData::typeName(7), {}, {}};
}

void productGrid(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    const ProductCatalog catalog(shop->db());
    const ProductFilter filter = gridFilter(state);
    const GridColumns columns = productColumns();
    const GridFooterCells footer = productFooter();
    for (auto _ : state) {
        // Each iteration loads, converts to grid rows and computes footer texts, so all three
        // steps are timed together.
        const Result<QList<Product>> products = catalog.browse(filter);
        if (!products) {
            state.SkipWithError("browse failed");
            break;
        }
        const GridRows rows = productRows(*products);
        benchmark::DoNotOptimize(GridFooter::texts(columns, footer, rows));
        benchmark::DoNotOptimize(rows);
    }
}

void productGridBare(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // The bare twin takes the same type as the service case; with an empty type, where and values
    // stay empty and both queries cover the whole table.
    const QString type = gridFilter(state).type;
    const QString where = type.isEmpty() ? QString() : QStringLiteral(" WHERE ProType = ?");
    const QVariantList values = type.isEmpty() ? QVariantList() : QVariantList{type};
    for (auto _ : state) {
        QSqlQuery query(shop->db());
        query.setForwardOnly(true);
        query.prepare(ProductColumns + where);
        QList<QVariant> cells;
        if (!execute(query, values)) {
            state.SkipWithError("select failed");
            break;
        }
        readRows(query, cells);
        // The count and inventory sum the footer shows, computed in SQL with the same filter as
        // the rows.
        QSqlQuery totals(shop->db());
        totals.setForwardOnly(true);
        totals.prepare(QStringLiteral("SELECT COUNT(*), SUM(Inventory) FROM ProductInfo") + where);
        if (!execute(totals, values) || !totals.next()) {
            state.SkipWithError("totals failed");
            break;
        }
        benchmark::DoNotOptimize(totals.value(0));
        benchmark::DoNotOptimize(totals.value(1));
        benchmark::DoNotOptimize(cells);
    }
}

// Arg: the column clicked (1 name, 5 stock level, 7 cost).
void sortGrid(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // Loaded once before the loop, so only sorting is timed.
    const Result<QList<Product>> products = ProductCatalog(shop->db()).browse();
    if (!products) {
        state.SkipWithError("browse failed");
        return;
    }
    GridModel model;
    model.setColumns(productColumns());
    model.setRows(productRows(*products));
    const int column = int(state.range(0));
    for (auto _ : state) {
        // The same ascending sort repeats on the same model, so from the second iteration on the
        // rows are already in that column's order.
        model.sort(column, Qt::AscendingOrder);
        // Reading the first mapped row keeps the sort result in use.
        benchmark::DoNotOptimize(model.sourceRow(0));
    }
}

void sortGridBare(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // range(0) indexes productColumns(), so the field text is placed directly into ORDER BY; an
    // argument past the last column would make at() fail.
    const QString field = productColumns().at(int(state.range(0))).field;
    for (auto _ : state) {
        QSqlQuery query(shop->db());
        query.setForwardOnly(true);
        QList<QVariant> cells;
        if (!query.exec(ProductColumns + QStringLiteral(" ORDER BY ") + field)) {
            state.SkipWithError("select failed");
            break;
        }
        readRows(query, cells);
        benchmark::DoNotOptimize(cells);
    }
}

// ---- Documents ---------------------------------------------------------------

// Arg: the kind (0 stock-in, 1 stock-out, 2 returns): its list, newest first,
// and the lines of the newest.
void openDocuments(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // range(0) is cast straight to a kind: 0, 1 or 2 as the registration passes.
    const auto kind = StockDocumentKind::Id(state.range(0));
    const StockDocumentList list(shop->db());
    for (auto _ : state) {
        const Result<GridRows> documents = list.documents(kind);
        // An empty list leaves no newest document to open, so the case is skipped.
        if (!documents || documents->isEmpty()) {
            state.SkipWithError("no documents");
            break;
        }
        // The first cell of the first row is taken as the document code whose lines are loaded.
        const Result<GridRows> lines = list.lines(kind, documents->at(0, 0).toString());
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(documents);
    }
}

void openDocumentsBare(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // The kind supplies the header table, line table and code column used in the statements below.
    const StockDocumentKind& kind = StockDocumentKind::of(StockDocumentKind::Id(state.range(0)));
    QStringList headerFields;
    for (const GridColumn& column : StockDocumentList::documentColumns(kind.id)) {
        headerFields << column.field;
    }
    QStringList lineFields;
    for (const GridColumn& column : StockDocumentList::lineColumns(kind.id)) {
        // The SAM column is computed in SQL as Inventory * Cost under the same name, so the line
        // query returns the same column names as lineColumns.
        lineFields << (column.field == QStringLiteral("SAM")
                           ? QStringLiteral("Inventory * Cost AS SAM")
                           : column.field);
    }
    // ID DESC puts the newest document first, as the service list is described to do.
    const QString headers = QStringLiteral("SELECT %1 FROM %2 ORDER BY ID DESC")
                                .arg(headerFields.join(QStringLiteral(", ")), kind.headerTable);
    // Lines of one document in rowid order, i.e. the order they were inserted.
    const QString lines =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
            .arg(lineFields.join(QStringLiteral(", ")), kind.lineTable, kind.codeColumn);
    for (auto _ : state) {
        QSqlQuery query(shop->db());
        query.setForwardOnly(true);
        QList<QVariant> cells;
        if (!query.exec(headers)) {
            state.SkipWithError("select failed");
            break;
        }
        readRows(query, cells);
        QSqlQuery lineQuery(shop->db());
        lineQuery.setForwardOnly(true);
        lineQuery.prepare(lines);
        QList<QVariant> lineCells;
        // cells.at(0) is the first column of the first header row, mirroring the service side's
        // at(0, 0); an empty header list skips the case.
        if (cells.isEmpty() || !execute(lineQuery, {cells.at(0)})) {
            state.SkipWithError("no documents");
            break;
        }
        readRows(lineQuery, lineCells);
        benchmark::DoNotOptimize(cells);
        benchmark::DoNotOptimize(lineCells);
    }
}

void audit(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    // The service case audits its own document, never the bare twin's.
    const QString code = shops.auditDocument(FullShop, false);
    // A fixed clock gives every audit the same time stamp.
    const FixedClock clock(QDateTime(QDate(2014, 12, 31), QTime(9, 30)));
    StockDocumentService service(shop->db(), clock, QStringLiteral("Admin"));
    // Only the audit is timed; the untimed cancel returns the document to unaudited, so each
    // iteration audits the same document from the same state.
    for (auto _ : state) {
        const Result<AuditOutcome> outcome = service.audit(StockDocumentKind::StockIn, code);
        state.PauseTiming();
        const Result<QString> cancelled = service.cancelAudit(StockDocumentKind::StockIn, code);
        // Checked after the cancel so timing stays paused when the case stops.
        if (!outcome || !cancelled) {
            state.SkipWithError("audit failed");
            break;
        }
        state.ResumeTiming();
    }
}

// The statements of an audit, each prepared once, in one transaction; `sign`
// -1 takes it back.
bool bareAudit(QSqlDatabase db, const QString& code, int sign)
{
    // BEGIN IMMEDIATE takes the write lock before any statement; if it fails nothing has run and
    // false is returned.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    QSqlQuery state(db);
    state.prepare(
        QStringLiteral("UPDATE CommodityWarehousing SET Audit = ? WHERE RKCode = ? AND Audit = ?"));
    // These two marks are the audited and unaudited values the status column moves between.
    const QString audited = QStringLiteral("已审核");
    const QString unaudited = QStringLiteral("未审核");
    // The update only matches a document carrying the opposite mark; one affected row proves the
    // code exists and was in the expected state, so auditing twice fails the second time.
    bool done =
        execute(state, {sign > 0 ? audited : unaudited, code, sign > 0 ? unaudited : audited}) &&
        state.numRowsAffected() == 1;
    QSqlQuery lines(db);
    lines.setForwardOnly(true);
    lines.prepare(QStringLiteral(
        "SELECT ProCode, Inventory, Cost FROM CommodityWarehousingList WHERE RKCode = ? "
        "ORDER BY rowid"));
    // Each line's quantity is added to or, with sign -1, taken from the product's stock; COALESCE
    // treats an empty stock level as 0.
    QSqlQuery move(db);
    move.prepare(QStringLiteral(
        "UPDATE ProductInfo SET Inventory = COALESCE(Inventory, 0) + ? WHERE ProCode = ?"));
    // Sum of quantity times cost: lines of 3 at 250 and 2 at 100 give 950.
    qint64 total = 0;
    done = done && execute(lines, {code});
    // Once a step fails, done stays false and the remaining lines are not read.
    while (done && lines.next()) {
        const qint64 quantity = lines.value(1).toLongLong();
        total += quantity * lines.value(2).toLongLong();
        // A product code with no matching ProductInfo row affects 0 rows and fails the whole
        // audit.
        done = execute(move, {sign * quantity, lines.value(0)}) && move.numRowsAffected() == 1;
    }
    // The purchase money is written only when auditing; taking the audit back leaves it as it is.
    if (done && sign > 0) {
        QSqlQuery money(db);
        money.prepare(
            QStringLiteral("UPDATE CommodityWarehousing SET PurchaseMoney = ? WHERE RKCode = ?"));
        done = execute(money, {total, code});
    }
    QSqlQuery end(db);
    // Commits only when every step succeeded, otherwise rolls back; false comes back if any step
    // or the COMMIT itself failed.
    return end.exec(done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && done;
}

void auditBare(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    const QString code = shops.auditDocument(FullShop, true);
    for (auto _ : state) {
        // As in audit: the forward pass is timed, and the untimed reverse pass restores stock and
        // mark for the next iteration.
        const bool audited = bareAudit(shop->db(), code, +1);
        state.PauseTiming();
        if (!audited || !bareAudit(shop->db(), code, -1)) {
            state.SkipWithError("audit failed");
            break;
        }
        state.ResumeTiming();
    }
}

// ---- Report ------------------------------------------------------------------

// Three months of the year the documents span.
QDate reportFrom()
{
    // Start of the window shared by report and reportBare, so both twins select the same
    // documents.
    return QDate(2014, 3, 1);
}

// End of the same window; BETWEEN includes both ends.
QDate reportTo()
{
    return QDate(2014, 5, 31);
}

void report(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    const StockReport stockReport(shop->db());
    // Rows of the last iteration, reported so the twin counts can be compared.
    int rows = 0;
    for (auto _ : state) {
        const Result<StockReport::Table> table =
            stockReport.run(StockReport::Kind::InProducts, reportFrom(), reportTo());
        if (!table) {
            state.SkipWithError("report failed");
            break;
        }
        rows = table->rows.rowCount();
        benchmark::DoNotOptimize(table);
    }
    state.counters["rows"] = rows;
}

void reportBare(benchmark::State& state, Shops& shops)
{
    StockData* shop = shopFor(state, shops, FullShop);
    if (!shop) {
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        QSqlQuery query(shop->db());
        query.setForwardOnly(true);
        // Header joined to its lines, filtered on the header date and ordered by header and then
        // by line insertion order.
        query.prepare(QStringLiteral(
            "SELECT l.RKCode, l.ProCode, l.ProName, l.ProType, l.Inventory, l.MeasurementUnit, "
            "l.Cost, l.Inventory * l.Cost AS SAM, l.VendorName, l.ProductionDate, h.RKTate "
            "FROM CommodityWarehousing h JOIN CommodityWarehousingList l ON l.RKCode = h.RKCode "
            "WHERE h.RKTate BETWEEN ? AND ? ORDER BY h.ID, l.rowid"));
        QList<QVariant> cells;
        // The window bounds are passed as the texts DateTexts::dateText gives, so BETWEEN compares
        // them as text against RKTate.
        if (!execute(query, {DateTexts::dateText(reportFrom()), DateTexts::dateText(reportTo())})) {
            state.SkipWithError("select failed");
            break;
        }
        rows = readRows(query, cells);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows"] = double(rows);
}

// The lambdas capture shops by reference, so the Shops object must outlive the whole run.
void registerAll(Shops& shops)
{
    // Lookups run at three shop sizes in microseconds; the 1'000 and 10'000 shops are built on the
    // first lookup that asks for them.
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        b->Arg(1'000)->Arg(10'000)->Arg(FullShop)->Unit(benchmark::kMicrosecond);
    };
    const auto millis = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    // Each twins call pairs a case with its bare twin under one name and one argument set, as the
    // file's opening comment describes.
    twins(
        "BM_BarcodeLookup", [&](benchmark::State& s) { lookup(s, shops, true); },
        [&](benchmark::State& s) { lookupBare(s, shops, true); }, sizes);
    twins(
        "BM_CodeLookup", [&](benchmark::State& s) { lookup(s, shops, false); },
        [&](benchmark::State& s) { lookupBare(s, shops, false); }, sizes);
    twins(
        "BM_PinyinFilter", [&](benchmark::State& s) { pinyinFilter(s, shops); },
        [&](benchmark::State& s) { pinyinFilterBare(s, shops); },
        [&](benchmark::internal::Benchmark* b) { millis(b->Arg(1)->Arg(2)->Arg(3)); });
    twins(
        "BM_ProductGrid", [&](benchmark::State& s) { productGrid(s, shops); },
        [&](benchmark::State& s) { productGridBare(s, shops); },
        [&](benchmark::internal::Benchmark* b) { millis(b->Arg(0)->Arg(1)); });
    twins(
        "BM_SortGrid", [&](benchmark::State& s) { sortGrid(s, shops); },
        [&](benchmark::State& s) { sortGridBare(s, shops); },
        [&](benchmark::internal::Benchmark* b) { millis(b->Arg(1)->Arg(5)->Arg(7)); });
    twins(
        "BM_OpenDocuments", [&](benchmark::State& s) { openDocuments(s, shops); },
        [&](benchmark::State& s) { openDocumentsBare(s, shops); },
        [&](benchmark::internal::Benchmark* b) { millis(b->Arg(0)->Arg(1)->Arg(2)); });
    // The audit twins take no arguments and always run on the full shop.
    twins(
        "BM_Audit200Lines", [&](benchmark::State& s) { audit(s, shops); },
        [&](benchmark::State& s) { auditBare(s, shops); }, millis);
    twins(
        "BM_StockReport", [&](benchmark::State& s) { report(s, shops); },
        [&](benchmark::State& s) { reportBare(s, shops); }, millis);
}

}  // namespace

int main(int argc, char** argv)
{
    // registerAll is handed to runWithShops together with the Shops type the cases share.
    return runWithShops<Shops>(argc, argv, registerAll);
}
