#include "stock_data.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/cn_py_index.h"
#include "core/common/date_texts.h"
#include "core/store/installation.h"

namespace {

// Characters of level 1 of GB2312, so that every name has its letters.
const QString NameCharacters = QStringLiteral(
    "可口乐雪碧矿泉水绿茶红牛奶酸面包饼干薯片巧克力糖果瓜子花生米油盐酱醋鸡蛋火腿肠方便面"
    "啤酒白葡萄橙汁咖啡香皂洗发液牙膏刷毛巾纸杯电池灯泡袜子手套雨伞");
const QStringList Units{QStringLiteral("瓶"), QStringLiteral("袋"), QStringLiteral("盒"),
                        QStringLiteral("个"), QStringLiteral("包")};
constexpr int Suppliers = 20;
constexpr int TopTypes = 20;

QString unitOf(int product)
{
    return Units.at(product % Units.size());
}

qint64 costOf(int product)
{
    return 100 + (qint64(product) * 7919) % 9900;
}

bool run(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    return query.exec();
}

}  // namespace

StockData::StockData(const QString& name, StockSizes sizes) : m_sizes(sizes)
{
    Installation installation(m_dir.path());
    if (!m_dir.isValid() || !installation.complete()) {
        m_error = QStringLiteral("installation folder");
        return;
    }
    m_database = std::make_unique<Database>(QStringLiteral("bench-") + name);
    if (!m_database->open(installation.databasePath(), Database::CreateIfMissing)) {
        m_error = m_database->errorString();
        return;
    }
    m_valid = fill();
}

StockData::~StockData()
{
    if (m_database) {
        m_database->close();
    }
}

QString StockData::productCode(int index)
{
    return QStringLiteral("P%1").arg(index, 6, 10, QLatin1Char('0'));
}

QString StockData::barcode(int index)
{
    return QStringLiteral("69%1").arg(qint64(index) * 104729 % 100'000'000'000, 11, 10,
                                      QLatin1Char('0'));
}

QString StockData::typeName(int index)
{
    return QStringLiteral("类别%1").arg(index, 3, 10, QLatin1Char('0'));
}

bool StockData::fail(const QString& what, const QString& error)
{
    m_error = what + QStringLiteral(": ") + error;
    return false;
}

bool StockData::fill()
{
    QRandomGenerator random(20140512);
    m_names.reserve(m_sizes.products);
    m_pinyin.reserve(m_sizes.products);
    for (int i = 0; i < m_sizes.products; ++i) {
        QString name;
        const int length = 2 + random.bounded(4);
        for (int c = 0; c < length; ++c) {
            name += NameCharacters.at(random.bounded(int(NameCharacters.size())));
        }
        name += QString::number(i % 1000);
        m_pinyin.append(CnPYIndex(name));
        m_names.append(std::move(name));
    }

    QSqlDatabase connection = db();
    if (!connection.transaction()) {
        return fail(QStringLiteral("begin"), connection.lastError().text());
    }
    if (!fillTypes() || !fillProducts() || !fillDocuments()) {
        connection.rollback();
        return false;
    }
    if (!connection.commit()) {
        return fail(QStringLiteral("commit"), connection.lastError().text());
    }
    QSqlQuery analyze(connection);
    analyze.exec(QStringLiteral("ANALYZE"));
    return true;
}

bool StockData::fillTypes()
{
    QSqlQuery insert(db());
    insert.prepare(QStringLiteral("INSERT INTO ProductType (ParentID, ProType) VALUES (?, ?)"));
    QList<qint64> tops;
    for (int i = 0; i < m_sizes.types; ++i) {
        const qint64 parent = i < TopTypes ? 1 : tops.at(i % tops.size());
        if (!run(insert, {parent, typeName(i)})) {
            return fail(QStringLiteral("ProductType"), insert.lastError().text());
        }
        if (i < TopTypes) {
            tops.append(insert.lastInsertId().toLongLong());
        }
    }
    return true;
}

bool StockData::fillProducts()
{
    QSqlQuery insert(db());
    insert.prepare(QStringLiteral(
        "INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
        "MeasurementUnit, Cost, Price, MemberPrice, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)"));
    for (int i = 0; i < m_sizes.products; ++i) {
        const qint64 cost = costOf(i);
        if (!run(insert, {productCode(i), m_names.at(i), m_pinyin.at(i), barcode(i),
                          typeName(i % m_sizes.types), qint64(i * 31 % 500), unitOf(i), cost,
                          cost * 13 / 10, cost * 12 / 10, QString()})) {
            return fail(QStringLiteral("ProductInfo"), insert.lastError().text());
        }
    }
    return true;
}

bool StockData::fillDocuments()
{
    const int documents = m_sizes.documentsPerKind;
    if (documents <= 0) {
        return true;
    }
    const int days = int(firstDay().daysTo(lastDay())) + 1;
    const int perDocument[3] = {
        qMax(1, m_sizes.lines * 5 / 10 / documents),
        qMax(1, m_sizes.lines * 3 / 10 / documents),
        qMax(1, m_sizes.lines * 2 / 10 / documents),
    };
    const QString unaudited = QStringLiteral("未审核");
    const QString audited = QStringLiteral("已审核");

    // Stock-in and stock-out share their shape.
    const char* headers[2] = {"CommodityWarehousing", "CommodityOutOfLibrary"};
    const char* prefixes[2] = {"RK", "CK"};
    for (int kind = 0; kind < 2; ++kind) {
        const QString header = QString::fromLatin1(headers[kind]);
        QSqlQuery head(db());
        head.prepare(QStringLiteral("INSERT INTO %1 (RKCode, RKMode, RKTate, Notes, Audit, Buyers, "
                                    "PurchaseMoney) VALUES (?, ?, ?, ?, ?, ?, ?)")
                         .arg(header));
        QSqlQuery line(db());
        line.prepare(QStringLiteral("INSERT INTO %1List (RKCode, ProCode, ProName, ProType, "
                                    "MeasurementUnit, Inventory, Cost, VendorName, ProductionDate) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(header));
        const int lines = perDocument[kind];
        const int stride = qMax(1, m_sizes.products / lines);
        for (int d = 0; d < documents; ++d) {
            const QString code = QLatin1StringView(prefixes[kind]) +
                                 QStringLiteral("%1").arg(d, 12, 10, QLatin1Char('0'));
            const QDate date = firstDay().addDays(qint64(d) * days / documents);
            qint64 total = 0;
            for (int j = 0; j < lines; ++j) {
                const int product = (d * 37 + j * stride) % m_sizes.products;
                const qint64 quantity = 1 + (d + j) % 20;
                total += quantity * costOf(product);
                if (!run(line, {code, productCode(product), m_names.at(product),
                                typeName(product % m_sizes.types), unitOf(product), quantity,
                                costOf(product), QStringLiteral("供应商%1").arg(j % Suppliers),
                                DateTexts::dateText(date.addMonths(-3))})) {
                    return fail(header + QStringLiteral("List"), line.lastError().text());
                }
            }
            if (!run(head,
                     {code, kind == 0 ? QStringLiteral("采购入库") : QStringLiteral("销售出库"),
                      DateTexts::dateText(date), QString(), d % 2 ? audited : unaudited,
                      QStringLiteral("张三"), total})) {
                return fail(header, head.lastError().text());
            }
        }
    }

    QSqlQuery head(db());
    head.prepare(QStringLiteral(
        "INSERT INTO CustomerReturn (THCode, MCode, CName, RefundAmount, THdate, THDateTimt, "
        "Audit, Operator, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery line(db());
    line.prepare(QStringLiteral(
        "INSERT INTO CustomerReturnList (THCode, ProCode, ProName, ProType, MeasurementUnit, "
        "Inventory, Cost) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const int lines = perDocument[2];
    const int stride = qMax(1, m_sizes.products / lines);
    for (int d = 0; d < documents; ++d) {
        const QString code =
            QStringLiteral("TH") + QStringLiteral("%1").arg(d, 12, 10, QLatin1Char('0'));
        const QDateTime at(firstDay().addDays(qint64(d) * days / documents), QTime(15, 0));
        qint64 refund = 0;
        for (int j = 0; j < lines; ++j) {
            const int product = (d * 53 + j * stride) % m_sizes.products;
            const qint64 price = costOf(product) * 13 / 10;
            refund += price;
            if (!run(line,
                     {code, productCode(product), m_names.at(product),
                      typeName(product % m_sizes.types), unitOf(product), qint64(1), price})) {
                return fail(QStringLiteral("CustomerReturnList"), line.lastError().text());
            }
        }
        if (!run(head, {code, QString(), QStringLiteral("顾客"), refund,
                        DateTexts::dateText(at.date()), DateTexts::dateTimeText(at),
                        d % 2 ? audited : unaudited, QStringLiteral("Admin"), QString()})) {
            return fail(QStringLiteral("CustomerReturn"), head.lastError().text());
        }
    }
    return true;
}

QString StockData::addStockIn(const QString& code, int lines)
{
    QSqlDatabase connection = db();
    connection.transaction();
    QSqlQuery head(connection);
    head.prepare(QStringLiteral(
        "INSERT INTO CommodityWarehousing (RKCode, RKMode, RKTate, Notes, Audit, Buyers, "
        "PurchaseMoney) VALUES (?, ?, ?, ?, ?, ?, 0)"));
    bool written = run(head, {code, QStringLiteral("采购入库"), DateTexts::dateText(lastDay()),
                              QString(), QStringLiteral("未审核"), QStringLiteral("张三")});
    QSqlQuery line(connection);
    line.prepare(
        QStringLiteral("INSERT INTO CommodityWarehousingList (RKCode, ProCode, ProName, ProType, "
                       "MeasurementUnit, Inventory, Cost, VendorName, ProductionDate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int j = 0; written && j < lines && j < m_sizes.products; ++j) {
        written = run(line, {code, productCode(j), m_names.at(j), typeName(j % m_sizes.types),
                             unitOf(j), qint64(1 + j % 20), costOf(j), QStringLiteral("供应商0"),
                             DateTexts::dateText(lastDay())});
    }
    if (!written || !connection.commit()) {
        connection.rollback();
        m_error = QStringLiteral("stock-in %1: %2").arg(code, connection.lastError().text());
        return {};
    }
    return code;
}
