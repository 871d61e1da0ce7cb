/*
 * Checks that each writing operation of the shop fails cleanly when its SQLite store cannot be
 * written: it gives its own failure message, leaves every table's rows as they were, and succeeds
 * when run again after writing works. The store is made unwritable in one of two ways. The first
 * is a file system layer, installed once before any database is opened, that refuses writes which
 * would make a file longer while a shared flag is set. The second reopens the same connection
 * read-only. Each Operation pairs a row name with its expected message prefix, a run function and
 * an optional setup. refusedThenDone drives every case in one fixed order: setup, snapshot, stop,
 * run, mend, compare, run again. A third test makes the automatic backup fail and checks that no
 * partial copy is left and that a later backup succeeds.
 */
#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QLibrary>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <array>

#include "../frontdesk/front_desk_shop.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/count_consumption_service.h"
#include "core/frontdesk/sale_totals.h"
#include "core/frontdesk/shift_handover_service.h"
#include "core/frontdesk/shift_totals.h"
#include "core/members/card_issue_service.h"
#include "core/members/count_recharge_service.h"
#include "core/members/deposit_method_service.h"
#include "core/members/deposit_service.h"
#include "core/members/member_batch_service.h"
#include "core/members/member_info_change_service.h"
#include "core/members/member_level_service.h"
#include "core/members/member_list.h"
#include "core/members/member_lookup.h"
#include "core/members/member_maintenance_service.h"
#include "core/members/recharge_way_service.h"
#include "core/members/withdrawal_service.h"
#include "core/points/gift_exchange_service.h"
#include "core/points/gift_service.h"
#include "core/points/points_adjustment_service.h"
#include "core/points/points_redemption_service.h"
#include "core/reports/income_register_service.h"
#include "core/shell/login_service.h"
#include "core/shell/operator_rights.h"
#include "core/shell/password_cipher.h"
#include "core/shell/shell_lifecycle.h"
#include "core/shell/system_user_service.h"
#include "core/shell/unit_info_service.h"
#include "core/staff/attendance_settings_service.h"
#include "core/staff/reward_register_service.h"
#include "core/staff/salary_sheet_service.h"
#include "core/staff/staff_service.h"
#include "core/staff/time_clock_service.h"
#include "core/stock/inventory_correction.h"
#include "core/stock/product_service.h"
#include "core/stock/product_type_service.h"
#include "core/stock/stock_document_service.h"
#include "core/stock/supplier_service.h"
#include "core/store/data_dictionary_service.h"
#include "core/store/database_maintenance.h"
#include "core/store/installation.h"
#include "core/store/kept_query.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// Every kind of writing operation against a database that cannot be
// written: a full disk and a file opened read-only. Each must give its own
// failure message, leave every table as it was, and succeed on the same
// objects once the store can be written again.

namespace {

// A full disk, as the file system gives it: a write inside a file's present
// size goes through, one that would make a file longer fails with
// SQLITE_FULL (ENOSPC). PRAGMA max_page_count alone is no full disk: it
// refuses only a page past the end of the file, and a row that fits into a
// page with room, or any commit that only appends to the WAL, still goes in.
// So the disk is made full below SQLite, by a file system layer registered
// as the default before any test database is opened; it passes everything
// through until `full` is set.
namespace FullDisk {

// Shared switch read by write on every write through the layer. It is set by fullDisk's stop and
// by exitBackupFails, and cleared by mend, by exitBackupFails right after the backup, and by
// cleanup after every case.
bool full = false;
// Default VFS found by install. It stays null until install succeeds, which also makes a second
// install call return at once. open forwards every xOpen to it.
sqlite3_vfs* real = nullptr;
// Copy of the real VFS with only its name, list link and xOpen replaced. SQLite keeps the
// registered pointer, so this must stay alive as long as any connection uses it.
sqlite3_vfs layer;
// SQLite gives the database file and its journals method tables of their
// own: each gets its copy with the write below.
struct Methods {
    // Method table the real VFS gave to a file; null marks a slot that has not been claimed yet.
    const sqlite3_io_methods* real = nullptr;
    // Same as the real table except that xWrite points at write.
    sqlite3_io_methods patched;
};
// Four slots, filled in order as open meets distinct method tables; a fifth distinct table stops
// the run with qFatal.
std::array<Methods, 4> tables;

// Maps a file back to the real table behind the patched table it now points at. A file whose table
// is in no slot gives null. Only patched tables carry write, so write only sees files that map
// back.
const sqlite3_io_methods* realOf(const sqlite3_file* file)
{
    for (const Methods& methods : tables) {
        if (file->pMethods == &methods.patched) {
            return methods.real;
        }
    }
    return nullptr;
}

// With full clear, every write passes straight through. With full set, take a file of 8192 bytes:
// writing 4096 bytes at offset 8192 ends at 12288 > 8192 and gets SQLITE_FULL, while rewriting
// 4096 bytes at offset 4096 ends at 8192 and goes through. This matches a real disk that has no
// free blocks left.
int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    const sqlite3_io_methods* methods = realOf(file);
    if (full) {
        sqlite3_int64 size = 0;
        // If the size cannot be read, the write is refused as if the disk were full rather than
        // let through.
        if (methods->xFileSize(file, &size) != SQLITE_OK || offset + amount > size) {
            return SQLITE_FULL;
        }
    }
    return methods->xWrite(file, data, amount, offset);
}

// Opens through the real VFS, then swaps the file's method table for the matching patched copy. A
// failed open, or one that set no method table, is returned without any swap.
int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int result = real->xOpen(real, name, file, flags, outFlags);
    if (result != SQLITE_OK || file->pMethods == nullptr) {
        return result;
    }
    // An empty slot is claimed for a table not seen before. Slots are filled in order, so a table
    // stored earlier is matched in its own slot before any empty slot is reached, and each
    // distinct table gets exactly one slot.
    for (Methods& methods : tables) {
        if (methods.real == nullptr) {
            methods.real = file->pMethods;
            methods.patched = *file->pMethods;
            methods.patched.xWrite = write;
        }
        if (methods.real == file->pMethods) {
            file->pMethods = &methods.patched;
            return result;
        }
    }
    // Reached only when all four slots hold other tables.
    qFatal("more method tables than expected");
}

// The functions come from the library Qt's driver uses, found at run time:
// the test links no SQLite of its own.
bool install()
{
    if (real != nullptr) {
        return true;
    }
    // Looks the library up by the name sqlite3 with major version 0. If either function cannot be
    // resolved, the loader's error is printed and install fails without registering anything.
    QLibrary library(u"sqlite3"_s, 0);
    const auto find =
        reinterpret_cast<sqlite3_vfs* (*)(const char*)>(library.resolve("sqlite3_vfs_find"));
    const auto registerVfs =
        reinterpret_cast<int (*)(sqlite3_vfs*, int)>(library.resolve("sqlite3_vfs_register"));
    if (find == nullptr || registerVfs == nullptr) {
        qWarning() << library.errorString();
        return false;
    }
    // A null name asks for the present default VFS. Copying all of its fields keeps its size, path
    // length and other methods as they are.
    real = find(nullptr);
    if (real == nullptr) {
        return false;
    }
    layer = *real;
    layer.zName = "corvantis-full-disk";
    // SQLite links registered VFSes through pNext, so the copied link from the real VFS must not
    // be kept.
    layer.pNext = nullptr;
    layer.xOpen = open;
    // A second argument of 1 makes the layer the default, so only connections opened after this
    // call, without naming a VFS, go through open.
    return registerVfs(&layer, 1) == SQLITE_OK;
}

}  // namespace FullDisk

// The front desk's shop with what every other operation needs:
//   levels 金卡; the recharge way 650 yuan for 12 uses; the gift G1 (20 points,
//   2 in stock), 320 points on M1; shifts 早班 09:00-17:00; staff 001 张三 in
//   service; the cashier lily (password 1234); one unaudited document of each
//   stock kind with a line of P2.
struct Shop : FrontDeskShop {
    // Id of the 650-yuan, 12-use recharge way added in prepare; the count recharge and recharge
    // way removal operations use it.
    qint64 wayId = 0;
    // Code of each prepared stock document by kind, filled only for documents whose header and
    // line both went in. value() gives an empty code for a missing kind.
    QMap<StockDocumentKind::Id, QString> documents;

    // Runs on a store that can be written, before any case stops it. Each step is checked in turn,
    // and the first failure makes it return false.
    bool prepare()
    {
        // lily's password is stored in its enciphered form; handoverRequest later gives the plain
        // 1234 for lily as the next operator.
        const Result<QString> cipher = EncryptString(u"1234"_s);
        if (!isValid() || !cipher ||
            !exec(u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
                  "('02', '金卡', '0.85')"_s) ||
            !exec(u"UPDATE CustomerInfo SET Points1 = 320 WHERE CardsName1 = 'M1'"_s) ||
            !exec(u"INSERT INTO PointProSet (PID, PName, Quantity, Points) VALUES "
                  "('G1', '保温杯', 2, 20)"_s) ||
            !exec(u"INSERT INTO StaffInfo (StaffID, StaffName, DeptName, Duties, UID, Salary, "
                  "Status) VALUES ('001', '张三', '前台', '收银员', 'U001', 300000, '在职')"_s) ||
            !exec(u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES "
                  "('lily', ?, '收银员', '李丽')"_s,
                  {*cipher})) {
            return false;
        }
        const Result<RechargeWay> way =
            RechargeWayService(db()).add({u"650"_s, u"12"_s, u"年卡"_s});
        if (!way ||
            !AttendanceSettingsService(db()).add({u"早班"_s, QTime(9, 0), QTime(17, 0), u"50"_s})) {
            return false;
        }
        wayId = way->id;
        StockDocumentService stock(db(), home.clock(), u"admin"_s);
        for (const auto kind : {StockDocumentKind::StockIn, StockDocumentKind::StockOut,
                                StockDocumentKind::CustomerReturn}) {
            // Each document is made one second later than the one before, so each newCode call is
            // taken at a different time. The customer return header operation advances the clock
            // again for the same reason.
            home.clock().advanceSeconds(1);
            const QString code = stock.newCode(kind);
            // A customer return has a header of its own kind made by addReturn; stock in and stock
            // out share addHeader with the same fields.
            const Result<> header =
                kind == StockDocumentKind::CustomerReturn
                    ? stock.addReturn(
                          {code, QString(), u"顾客"_s, u"5"_s, home.clock().now(), QString()})
                    : stock.addHeader(
                          kind, {code, u"采购入库"_s, QDate(2014, 5, 12), QString(), u"admin"_s});
            if (!header || !stock.addLine(kind, {code, u"P2"_s, u"2"_s, u"5"_s, u"供应商甲"_s,
                                                 QDate(2014, 5, 1)})) {
                return false;
            }
            documents.insert(kind, code);
        }
        return true;
    }

    // Every row of every table, table by table: what a refusal must leave.
    QStringList contents()
    {
        // Table names are read first and sorted, so two snapshots list their parts in the same
        // order.
        QStringList tables;
        QSqlQuery query(db());
        query.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
        while (query.next()) {
            tables.append(query.value(0).toString());
        }
        QStringList parts;
        for (const QString& table : std::as_const(tables)) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            int rows = 0;
            // The name is double-quoted so a table whose name is a keyword or has odd characters
            // still reads.
            query.exec(u"SELECT * FROM \"%1\""_s.arg(table));
            while (query.next()) {
                ++rows;
                // Each value's text is followed by the 0x1f separator, so a row of "ab","c" and a
                // row of "a","bc" hash differently.
                for (int i = 0; i < query.record().count(); ++i) {
                    hash.addData(query.value(i).toString().toUtf8());
                    hash.addData("\x1f");
                }
            }
            // Each part is the table name, its row count and the first 12 hex digits of its SHA-1,
            // e.g. a table with 3 rows gives "<name> 3 <12 hex>". The hash follows row order, so
            // an unchanged table must return its rows in the same order to compare equal.
            parts.append(u"%1 %2 %3"_s.arg(table).arg(rows).arg(
                QString::fromLatin1(hash.result().toHex().left(12))));
        }
        return parts;
    }
};

// The outcome of an operation: empty for a success, its message otherwise.
template <typename T>
QString messageOf(const Result<T>& result)
{
    // A success gives an empty string, which refusedThenDone reads as "it went through".
    if (result) {
        return {};
    }
    // A store failure never reads as a refusal of the input: the screens
    // treat those differently (a field to correct, a cleared amount).
    const Refusal& refusal = result.refusal();
    // A refusal of any other kind gets a prefix, so the test's message-prefix check fails for it.
    if (refusal.kind != Refusal::Kind::Error) {
        return u"(not an error) "_s + refusal.message;
    }
    // An error with an empty message is replaced, so it can never pass for a success.
    return refusal.message.isEmpty() ? u"(no message)"_s : refusal.message;
}

// Two breads in the till's basket, as the screen puts them there.
bool fillBasket(Shop& shop)
{
    // Fails when the barcode gives no quantity prompt or confirming two of it fails. Either way
    // nothing is added.
    Basket basket(shop.db());
    const Result<QuantityPrompt> prompt = basket.promptForBarcode(u"222"_s, true, false);
    return prompt && basket.confirm(*prompt, u"2"_s);
}

// Builds the totals the way the checkout screen does. A failed member lookup leaves no discount,
// and a basket that cannot be read counts as empty.
QString sale(Shop& shop, const QString& member)
{
    std::optional<Decimal> discount;
    if (!member.isEmpty()) {
        if (const Result<MemberRecord> record = MemberLookup(shop.db()).byNumber(member)) {
            discount = record->discount;
        }
    }
    SaleTotals totals(discount, {});
    totals.basketLoaded(Basket::total(Basket(shop.db()).lines().valueOr(QList<BasketLine>())));
    // The settled sum, favourable and paid amounts are the totals' own texts, so they match what a
    // screen would show.
    const SaleRequest request{
        member,       totals.texts().sum, totals.texts().favorable, totals.texts().paid,
        std::nullopt, std::nullopt};
    return messageOf(
        CheckoutService(shop.db(), shop.home.clock(), u"admin"_s, SalePointsRule{true, 10, 1})
            .settle(request));
}

StockDocumentService stock(Shop& shop)
{
    return StockDocumentService(shop.db(), shop.home.clock(), u"admin"_s);
}

// Sets only the step of the requested kind to 100 points for 5 and switches both kinds on.
PointsRedemptionService redemption(Shop& shop, PointsRedemptionService::Kind kind)
{
    PointsRates rates;
    PointsStep& step = kind == PointsRedemptionService::Kind::Cash ? rates.cash : rates.uses;
    step = {100, 5, u"100"_s, u"5"_s};
    rates.cashOn = rates.usesOn = true;
    return PointsRedemptionService(shop.db(), shop.home.clock(), u"admin"_s, kind, rates);
}

QString audit(Shop& shop, StockDocumentKind::Id kind)
{
    // An empty code reaches audit when no document of that kind was prepared.
    return messageOf(stock(shop).audit(kind, shop.documents.value(kind)));
}

// If the shift window or serial cannot be read at the clock's present time, a default window and
// an empty serial are passed, and handover decides what to do with them.
ShiftHandoverRequest handoverRequest(Shop& shop)
{
    ShiftHandoverRequest request;
    request.shiftName = u"早班"_s;
    request.nextOperator = u"lily"_s;
    request.password = u"1234"_s;
    const QDateTime now = shop.home.clock().now();
    const Result<ShiftWindow> window =
        ShiftTotals(shop.db(), false, ShiftTotals::defaultFirstStart()).window(now);
    request.window = window ? *window : ShiftWindow{};
    const Result<QString> serial =
        ShiftHandoverService(shop.db(), u"admin"_s,
                             ShiftTotals(shop.db(), false, ShiftTotals::defaultFirstStart()))
            .serialAt(now);
    request.serial = serial ? *serial : QString();
    return request;
}

// New member N1 at the level 金卡 added in prepare, with a card fee of 10 and validity to 2100.
CardIssueInput newMember()
{
    CardIssueInput input;
    input.memberNo = u"N1"_s;
    input.name = u"新会员"_s;
    input.sex = u"女"_s;
    input.birthday = QDate(1980, 3, 4);
    input.phone = u"13912345678"_s;
    input.level = u"金卡"_s;
    input.cardType = u"储值/折扣/计次卡"_s;
    input.cardFeeText = u"10"_s;
    input.validUntil = QDate(2100, 1, 1);
    return input;
}

// One writing operation under test, as a row of the data-driven tests.
struct Operation {
    const char* name;
    // The failure message, or its beginning where the store's reason follows.
    const char16_t* message;
    // Empty on success; otherwise the text the screen would show.
    QString (*run)(Shop& shop);
    // What the screen has done before, while the store could be written.
    bool (*setup)(Shop& shop) = nullptr;
    // Done, it changes rows (a compaction changes none).
    bool changesRows = true;
};

// Built from the home context's database, installation and clock rather than from shop.db(), with
// all operator rights.
DatabaseMaintenance maintenance(Shop& shop)
{
    AppContext& context = shop.home.context();
    return DatabaseMaintenance(context.database(), context.installation(), context.clock(),
                               OperatorRights::all());
}

// Each row runs on a freshly prepared Shop. Its setup, if any, runs while the store can be
// written, so the row sees the state its screen would already have. Rows without a setup rely on
// prepare alone.
const Operation Operations[] = {
    {"card issue", u"会员发卡失败!",
     [](Shop& s) {
         return messageOf(CardIssueService(s.db(), s.home.clock(), u"admin"_s).issue(newMember()));
     }},
    {"deposit", u"对不起, 会员 ''M1'' 的存款失败!",
     [](Shop& s) {
         return messageOf(DepositService(s.db(), s.home.clock(), u"admin"_s, {true, 100, 1})
                              .deposit(u"M1"_s, u"650"_s));
     }},
    {"count recharge", u"对不起! 充值失败!",
     [](Shop& s) {
         return messageOf(CountRechargeService(s.db(), s.home.clock(), u"admin"_s, {true, 100, 1})
                              .recharge({u"C1"_s, s.wayId}));
     }},
    {"withdrawal", u"对不起, 会员提现失败!",
     [](Shop& s) {
         return messageOf(WithdrawalService(s.db(), s.home.clock(), u"admin"_s)
                              .withdraw({u"M1"_s, u"30"_s, {}}));
     }},
    {"basket line", u"对不起, 添加失败!",
     [](Shop& s) { return fillBasket(s) ? QString() : u"对不起, 添加失败!"_s; }},
    {"sale by card", u"结算失败!", [](Shop& s) { return sale(s, u"M1"_s); }, fillBasket},
    {"sale in cash", u"结算失败!", [](Shop& s) { return sale(s, QString()); }, fillBasket},
    {"count consumption", u"对不起! 消费失败!",
     [](Shop& s) {
         return messageOf(CountConsumptionService(s.db(), s.home.clock(), u"admin"_s)
                              .consumeMember({u"C1"_s, u"2"_s}));
     }},
    {"points cashback", u"对不起, 会员 ''M1'' 的积分返现失败!",
     [](Shop& s) {
         return messageOf(
             redemption(s, PointsRedemptionService::Kind::Cash).redeem(u"M1"_s, u"200"_s));
     }},
    {"points count back", u"对不起, 会员 ''M1'' 的积分返次失败!",
     [](Shop& s) {
         return messageOf(
             redemption(s, PointsRedemptionService::Kind::Uses).redeem(u"M1"_s, u"200"_s));
     }},
    {"gift exchange", u"对不起, 会员 ''M1'' 的积分兑换礼品失败!",
     [](Shop& s) {
         return messageOf(GiftExchangeService(s.db(), s.home.clock(), u"admin"_s, true)
                              .exchange(u"M1"_s, u"G1"_s));
     }},
    {"points adjustment", u"对不起, 会员 ''M1'' 积分修改失败!",
     [](Shop& s) { return messageOf(PointsAdjustmentService(s.db()).adjust(u"M1"_s, u"7"_s)); }},
    {"stock in audit", u"审核失败!", [](Shop& s) { return audit(s, StockDocumentKind::StockIn); }},
    {"stock out audit", u"审核失败!",
     [](Shop& s) { return audit(s, StockDocumentKind::StockOut); }},
    {"customer return audit", u"审核失败!",
     [](Shop& s) { return audit(s, StockDocumentKind::CustomerReturn); }},
    {"stock document header", u"对不起, 入库信息添加失败!",
     [](Shop& s) {
         const StockDocumentKind::Id kind = StockDocumentKind::StockIn;
         StockDocumentService service = stock(s);
         return messageOf(service.addHeader(kind, {service.newCode(kind), u"采购入库"_s,
                                                   QDate(2014, 5, 12), QString(), u"admin"_s}));
     }},
    {"stock document line", u"对不起, 添加失败!",
     [](Shop& s) {
         const StockDocumentKind::Id kind = StockDocumentKind::StockIn;
         return messageOf(stock(s).addLine(kind, {s.documents.value(kind), u"P1"_s, u"1"_s, u"3"_s,
                                                  u"供应商甲"_s, QDate(2014, 5, 1)}));
     }},
    {"stock document line removal", u"对不起, 删除失败!",
     [](Shop& s) {
         const StockDocumentKind::Id kind = StockDocumentKind::StockOut;
         return messageOf(stock(s).deleteLine(kind, s.documents.value(kind), u"P2"_s));
     }},
    {"stock document removal", u"对不起, 删除失败!",
     [](Shop& s) {
         const StockDocumentKind::Id kind = StockDocumentKind::StockOut;
         return messageOf(stock(s).deleteDocument(kind, s.documents.value(kind)));
     }},
    {"stock audit cancelled", u"取消失败!",
     [](Shop& s) {
         // The setup audits the prepared stock-in document, so cancelling has an audited document
         // to work on.
         const StockDocumentKind::Id kind = StockDocumentKind::StockIn;
         return messageOf(stock(s).cancelAudit(kind, s.documents.value(kind)));
     },
     [](Shop& s) { return audit(s, StockDocumentKind::StockIn).isEmpty(); }},
    {"shift handover", u"对不起, 操作失败!",
     [](Shop& s) {
         return messageOf(
             ShiftHandoverService(s.db(), u"admin"_s,
                                  ShiftTotals(s.db(), false, ShiftTotals::defaultFirstStart()))
                 .handover(handoverRequest(s)));
     }},
    {"attendance clock", u"上班打卡失败!",
     [](Shop& s) {
         return messageOf(TimeClockService(s.db(), u"admin"_s)
                              .clock({u"001"_s, u"早班"_s, s.home.clock().now()}));
     }},
    {"salary save", u"对不起, 薪水报表保存失败!",
     [](Shop& s) {
         const SalarySheetService service(s.db());
         return messageOf(service.save(u"2014年5月"_s));
     },
     [](Shop& s) {
         // Cancel-audit is not the only case needing a prior state: saving needs a generated sheet
         // for May 2014 to exist.
         return SalarySheetService(s.db()).generate({2014, 5}).ok();
     }},
    {"income register", u"登记失败!",
     [](Shop& s) {
         return messageOf(
             IncomeRegisterService(s.db(), u"admin"_s)
                 .record({u"房租"_s, u"收入"_s, u"张三"_s, u"10"_s, QDate(2014, 5, 12)}));
     }},
    {"member cancel", u"对不起, 会员销卡失败!",
     [](Shop& s) {
         return messageOf(
             MemberMaintenanceService(s.db(), s.home.clock(), u"admin"_s).cancel(u"S1"_s));
     }},
    {"member card change", u"对不起, 会员 ''M1'' 编号更改失败!!!",
     [](Shop& s) {
         return messageOf(MemberMaintenanceService(s.db(), s.home.clock(), u"admin"_s)
                              .changeNumber(u"M1"_s, u"N2"_s));
     }},
    {"member renewal", u"对不起, 会员 ''M1'' 续期失败!",
     [](Shop& s) {
         return messageOf(
             MemberMaintenanceService(s.db(), s.home.clock(), u"admin"_s).renew(u"M1"_s, u"1"_s));
     }},
    {"member password", u"对不起, 会员 ''M1'' 的密码修改失败!",
     [](Shop& s) {
         return messageOf(MemberMaintenanceService(s.db(), s.home.clock(), u"admin"_s)
                              .changePassword(u"M1"_s, u"ab"_s, u"ab"_s));
     }},
    {"member info change", u" 请注意:会员信息修改失败!",
     [](Shop& s) {
         MemberInfoChangeService service(s.db(), s.home.clock(), u"admin"_s);
         const Result<MemberRecord> member = service.member(u"M1"_s);
         // A failed lookup returns the lookup's own message, which does not start with the
         // expected prefix, so the case fails.
         if (!member) {
             return member.refusal().message;
         }
         MemberInfoChange change;
         change.number = member->number;
         change.name = u"新名"_s;
         change.sex = u"男"_s;
         change.birthday = QDate(1990, 1, 1);
         change.level = u"金卡"_s;
         change.cardType = member->cardType;
         change.activation = member->activation;
         change.validUntil = member->validUntil;
         return messageOf(service.save(change));
     }},
    {"batch issue", u"发卡失败! 会员编号: B1",
     [](Shop& s) {
         MemberBatchService service(s.db(), s.home.clock(), u"admin"_s);
         MemberBatchSettings settings;
         settings.level = u"金卡"_s;
         settings.validUntil = MemberBatchService::defaultValidUntil();
         // The batch starts with level 金卡 and the default validity; a refusal to start is returned
         // as it stands.
         if (const Result<> started = service.startIssue(settings); !started) {
             return started.refusal().message;
         }
         const QString said = service.issue(u"B1"_s);
         // The batch service reports through text, not a Result. Text starting with the success
         // phrase counts as done; any other text is the failure message.
         return said.startsWith(u"发卡成功"_s) ? QString() : said;
     }},
    {"batch cancel", u"销卡失败! 会员编号: S1",
     [](Shop& s) {
         MemberBatchService service(s.db(), s.home.clock(), u"admin"_s);
         const QString said = service.cancel(u"S1"_s);
         return said.startsWith(u"销卡成功"_s) ? QString() : said;
     }},
    {"operator password", u"对不起, 登录密码修改失败!",
     [](Shop& s) { return messageOf(LoginService(s.db()).changePassword(u"lily"_s, u"99"_s)); }},
    {"all member passwords", u"对不起, 消费密码修改失败!",
     [](Shop& s) {
         return messageOf(MemberList(s.db(), u"admin"_s).changeAllPasswords(u"12"_s, u"12"_s));
     }},
    {"inventory correction", u"修改失败!",
     [](Shop& s) {
         return messageOf(InventoryCorrection(s.db(), u"admin"_s).correct(u"P1"_s, u"20"_s));
     }},
    {"product add", u"对不起, 商品信息添加失败!",
     [](Shop& s) {
         return messageOf(ProductService(s.db(), s.home.clock())
                              .add({u"P9"_s, u"999"_s, u"矿泉水"_s, QString(), u"饮料"_s, u"瓶"_s,
                                    u"1"_s, u"2"_s, u"2"_s, QString()}));
     }},
    {"product type add", u"对不起, 添加失败!",
     [](Shop& s) { return messageOf(ProductTypeService(s.db()).add(u"水果"_s)); }},
    {"supplier add", u"对不起, 供应商信息添加失败!",
     [](Shop& s) {
         Supplier supplier;
         supplier.code = u"S9"_s;
         supplier.name = u"供应商乙"_s;
         supplier.contacts = u"王五"_s;
         return messageOf(SupplierService(s.db()).add(supplier));
     }},
    {"member level add", u"添加失败",
     [](Shop& s) {
         return messageOf(MemberLevelService(s.db()).add({u"03"_s, u"银卡"_s, u"0.9"_s}));
     }},
    {"gift add", u"对不起, 添加失败.",
     [](Shop& s) {
         return messageOf(
             GiftService(s.db()).add({u"G2"_s, u"雨伞"_s, u"3"_s, u"50"_s, QString()}));
     }},
    {"deposit bonus add", u"对不起, 添加失败.",
     [](Shop& s) { return messageOf(DepositMethodService(s.db()).add(u"500"_s, u"50"_s)); }},
    {"recharge way add", u"对不起, 添加失败.",
     [](Shop& s) {
         return messageOf(RechargeWayService(s.db()).add({u"100"_s, u"2"_s, QString()}));
     }},
    {"attendance shift add", u"添加失败!",
     [](Shop& s) {
         return messageOf(AttendanceSettingsService(s.db()).add(
             {u"晚班"_s, QTime(17, 0), QTime(23, 0), u"20"_s}));
     }},
    {"staff add", u"对不起, 员工信息添加失败!",
     [](Shop& s) {
         StaffForm form;
         form.number = u"002"_s;
         form.name = u"李四"_s;
         form.department = u"前台"_s;
         form.duty = u"收银员"_s;
         form.birthDate = QDate(1990, 1, 1);
         form.uid = u"U002"_s;
         form.salary = u"3000"_s;
         form.inductionDate = QDate(2014, 5, 12);
         return messageOf(StaffService(s.db()).add(form));
     }},
    {"staff leaves", u"对不起, 该员工设置离职失败!",
     [](Shop& s) { return messageOf(StaffService(s.db()).leave(u"U001"_s, u"2014/05/12"_s)); }},
    {"reward register", u"添加失败!",
     [](Shop& s) {
         return messageOf(RewardRegisterService(s.db(), u"admin"_s)
                              .add({u"001"_s, u"张三"_s, RewardEntry::Kind::Reward, u"100"_s,
                                    QString(), QDate(2014, 5, 12)}));
     }},
    {"unit information", u"单位信息保存失败：",
     [](Shop& s) {
         return messageOf(
             UnitInfoService(s.home.context())
                 .save({u"某某店"_s, u"北京"_s, u"王总"_s, u"010-1234"_s, u"shop@example.cn"_s}));
     }},
    {"basket line removal", u"对不起, 删除失败!",
     [](Shop& s) { return messageOf(Basket(s.db()).remove(u"P2"_s)); }, fillBasket},
    {"basket emptied", u"对不起, 删除失败!",
     [](Shop& s) { return messageOf(Basket(s.db()).clear()); }, fillBasket},
    {"attendance clock-out", u"下班打卡失败!",
     [](Shop& s) {
         return messageOf(
             TimeClockService(s.db(), u"admin"_s)
                 .clock({u"001"_s, u"早班"_s, s.home.clock().now().addSecs(8 * 3600)}));
     },
     [](Shop& s) {
         // The setup clocks staff 001 in at the present time, so the run's clock-out eight hours
         // later has a clock-in to close.
         return TimeClockService(s.db(), u"admin"_s)
             .clock({u"001"_s, u"早班"_s, s.home.clock().now()})
             .ok();
     }},
    {"salary sheet", u"对不起, 薪水报表生成失败!",
     [](Shop& s) {
         return messageOf(SalarySheetService(s.db()).generate({2014, 5}));
     }},
    {"salary history removal", u"对不起, 薪水报表删除失败!",
     [](Shop& s) {
         return messageOf(SalarySheetService(s.db()).removeHistory({2014, 5}));
     },
     [](Shop& s) {
         const SalarySheetService service(s.db());
         // The setup generates and saves the May 2014 sheet, so a history exists to remove.
         return service.generate({2014, 5}).ok() && service.save(u"2014年5月"_s).ok();
     }},
    {"product save", u"对不起, 商品信息保存失败!",
     [](Shop& s) {
         return messageOf(ProductService(s.db(), s.home.clock())
                              .save({u"P1"_s, u"111"_s, u"可乐"_s, QString(), u"饮料"_s, u"瓶"_s,
                                     u"1"_s, u"12"_s, u"12"_s, QString()}));
     }},
    {"product removal", u"对不起, 商品信息删除失败!",
     [](Shop& s) { return messageOf(ProductService(s.db(), s.home.clock()).remove(u"P3"_s)); }},
    {"product type rename", u"对不起, 商品类别修改失败!",
     [](Shop& s) { return messageOf(ProductTypeService(s.db()).rename(u"水果"_s, u"鲜果"_s)); },
     [](Shop& s) { return ProductTypeService(s.db()).add(u"水果"_s).ok(); }},
    {"product type removal", u"对不起, 商品类别删除失败!",
     [](Shop& s) { return messageOf(ProductTypeService(s.db()).remove(u"水果"_s)); },
     [](Shop& s) { return ProductTypeService(s.db()).add(u"水果"_s).ok(); }},
    {"supplier save", u"对不起, 供应商信息保存失败!",
     [](Shop& s) {
         Supplier supplier;
         supplier.code = u"S9"_s;
         supplier.name = u"供应商丙"_s;
         supplier.contacts = u"赵六"_s;
         return messageOf(SupplierService(s.db()).save(supplier));
     },
     [](Shop& s) {
         // The setup adds supplier S9 so that saving has an existing row to change.
         Supplier supplier;
         supplier.code = u"S9"_s;
         supplier.name = u"供应商乙"_s;
         supplier.contacts = u"王五"_s;
         return SupplierService(s.db()).add(supplier).ok();
     }},
    {"supplier removal", u"对不起, 供应商信息删除失败!",
     [](Shop& s) { return messageOf(SupplierService(s.db()).remove(u"S9"_s)); },
     [](Shop& s) {
         Supplier supplier;
         supplier.code = u"S9"_s;
         supplier.name = u"供应商乙"_s;
         supplier.contacts = u"王五"_s;
         return SupplierService(s.db()).add(supplier).ok();
     }},
    {"member level save", u"保存失败",
     [](Shop& s) {
         return messageOf(MemberLevelService(s.db()).save({u"02"_s, u"金卡"_s, u"0.8"_s}));
     }},
    {"member level removal", u"对不起, 会员卡名称删除失败!",
     [](Shop& s) { return messageOf(MemberLevelService(s.db()).remove(u"02"_s)); },
     [](Shop& s) {
         return MemberLevelService(s.db()).add({u"03"_s, u"银卡"_s, u"0.9"_s}).ok();
     }},
    {"gift removal", u"对不起, 删除失败.",
     [](Shop& s) { return messageOf(GiftService(s.db()).remove(u"G1"_s)); },
     [](Shop& s) {
         return GiftService(s.db()).add({u"G2"_s, u"雨伞"_s, u"3"_s, u"50"_s, QString()}).ok();
     }},
    {"deposit bonus removal", u"对不起, 删除失败.",
     [](Shop& s) {
         const DepositMethodService service(s.db());
         const Result<QList<DepositMethod>> methods = service.methods();
         // Removes the first listed method by its threshold. An empty or failed list gives "(no
         // method)", which fails the prefix check.
         return methods && !methods->isEmpty()
                    ? messageOf(service.remove(methods->first().threshold))
                    : u"(no method)"_s;
     },
     [](Shop& s) { return DepositMethodService(s.db()).add(u"500"_s, u"50"_s).ok(); }},
    {"recharge way removal", u"对不起, 删除失败.",
     [](Shop& s) { return messageOf(RechargeWayService(s.db()).remove(s.wayId)); },
     [](Shop& s) {
         return RechargeWayService(s.db()).add({u"100"_s, u"2"_s, QString()}).ok();
     }},
    {"attendance shift removal", u"删除失败!",
     [](Shop& s) {
         // The rowid is read on each run. Since the refused run changes nothing, the second run
         // picks the same row.
         const QVariant row = s.home.scalar(u"SELECT rowid FROM AttendanceSet"_s);
         return messageOf(AttendanceSettingsService(s.db()).remove(row.toLongLong()));
     },
     [](Shop& s) {
         return AttendanceSettingsService(s.db())
             .add({u"晚班"_s, QTime(17, 0), QTime(23, 0), u"20"_s})
             .ok();
     }},
    {"staff edit", u"对不起, 员工信息修改失败!",
     [](Shop& s) {
         const StaffService service(s.db());
         // The form is read back before the change, so the edit keeps every other field as stored.
         Result<StaffForm> form = service.byUid(u"U001"_s);
         if (!form) {
             return form.refusal().message;
         }
         form->phone = u"13700000000"_s;
         return messageOf(service.edit(u"U001"_s, *form));
     }},
    {"staff rehired", u"对不起, 该员工重新入职失败!",
     [](Shop& s) { return messageOf(StaffService(s.db()).rehire(u"U001"_s, u"2014/05/12"_s)); },
     [](Shop& s) { return StaffService(s.db()).leave(u"U001"_s, u"2014/05/11"_s).ok(); }},
    {"staff removal", u"删除失败!",
     [](Shop& s) { return messageOf(StaffService(s.db()).remove(u"U001"_s)); },
     [](Shop& s) { return StaffService(s.db()).leave(u"U001"_s, u"2014/05/11"_s).ok(); }},
    {"reward removal", u"删除失败!",
     [](Shop& s) {
         const QVariant row = s.home.scalar(u"SELECT rowid FROM RewardsAndPunishmentList"_s);
         return messageOf(RewardRegisterService(s.db(), u"admin"_s).remove(row.toLongLong()));
     },
     [](Shop& s) {
         return RewardRegisterService(s.db(), u"admin"_s)
             .add({u"001"_s, u"张三"_s, RewardEntry::Kind::Reward, u"100"_s, QString(),
                   QDate(2014, 5, 12)})
             .ok();
     }},
    {"system user save", u"对不起, 用户信息保存失败!",
     [](Shop& s) {
         return messageOf(SystemUserService(s.db(), OperatorRights::all())
                              .save(u"lily"_s, u"收银员"_s, u"李莉"_s));
     }},
    {"system user password cleared", u"对不起, 用户密码清除失败!",
     [](Shop& s) {
         return messageOf(
             SystemUserService(s.db(), OperatorRights::all()).clearPassword(u"lily"_s));
     }},
    {"stock document header save", u"对不起, 入库信息保存失败!",
     [](Shop& s) {
         const StockDocumentKind::Id kind = StockDocumentKind::StockIn;
         return messageOf(stock(s).saveHeader(kind, {s.documents.value(kind), u"退货入库"_s,
                                                     QDate(2014, 5, 12), u"改"_s, u"admin"_s}));
     }},
    {"customer return header", u"对不起, 顾客退货信息添加失败!",
     [](Shop& s) {
         // A new document of the next second: the prepared one holds this one's code.
         s.home.clock().advanceSeconds(1);
         StockDocumentService service = stock(s);
         return messageOf(
             service.addReturn({service.newCode(StockDocumentKind::CustomerReturn), u"M1"_s,
                                u"张三"_s, u"5"_s, s.home.clock().now(), QString()}));
     }},
    {"database initialisation", u"对不起, 数据库初始化失败, 数据未作任何更改!",
     [](Shop& s) { return messageOf(maintenance(s).initialise(u"admin"_s)); }},
    {"period cleared", u"对不起, 数据清空失败, 数据未作任何更改!",
     [](Shop& s) {
         return messageOf(maintenance(s).clearPeriod(QDate(2014, 1, 1), QDate(2014, 12, 31)));
     },
     [](Shop& s) { return fillBasket(s) && sale(s, u"M1"_s).isEmpty(); }},
    {"member records cleared", u"对不起, 数据清空失败, 数据未作任何更改!",
     [](Shop& s) { return messageOf(maintenance(s).clearMember(u"M1"_s)); },
     [](Shop& s) { return fillBasket(s) && sale(s, u"M1"_s).isEmpty(); }},
    {"database compacted", u"对不起, 数据库压缩/修复失败!",
     [](Shop& s) { return messageOf(maintenance(s).compact()); }, nullptr, false},
    {"system user add", u"对不起, 用户添加失败!",
     [](Shop& s) {
         return messageOf(SystemUserService(s.db(), OperatorRights::all())
                              .add({u"wang"_s, u"收银员"_s, u"小王"_s, u"12"_s, u"12"_s}));
     }},
    {"system user remove", u"对不起, 用户删除失败!",
     [](Shop& s) {
         return messageOf(SystemUserService(s.db(), OperatorRights::all()).remove(u"lily"_s));
     }},
    {"user rights", u"对不起, 权限更新失败!",
     [](Shop& s) {
         return messageOf(SystemUserService(s.db(), OperatorRights::all())
                              .updateRights(u"收银员"_s, {{u"会员存款"_s, false}}));
     }},
    {"dictionary add", u"对不起, 添加失败!",
     [](Shop& s) {
         return messageOf(
             DataDictionaryService(s.db(), OperatorRights::all()).add(u"计量单位"_s, u"打"_s));
     }},
    {"dictionary remove", u"对不起, 删除失败!",
     [](Shop& s) {
         return messageOf(
             DataDictionaryService(s.db(), OperatorRights::all()).remove(u"计量单位"_s, u"箱"_s));
     },
     [](Shop& s) {
         return DataDictionaryService(s.db(), OperatorRights::all())
             .add(u"计量单位"_s, u"箱"_s)
             .ok();
     }},
};

void addOperations()
{
    // Each row carries only its index into Operations, with the operation's name as the row tag.
    QTest::addColumn<int>("operation");
    for (int i = 0; i < int(std::size(Operations)); ++i) {
        QTest::newRow(Operations[i].name) << i;
    }
}

}  // namespace

class TestUnwritableDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Whatever a failed case left, the next finds a disk with room.
    void cleanup() { FullDisk::full = false; }
    void fullDisk_data() { addOperations(); }
    void fullDisk();
    void readOnlyDatabase_data() { addOperations(); }
    void readOnlyDatabase();
    void exitBackupFails_data();
    void exitBackupFails();

private:
    // Runs the operation with the store made unwritable by `stop`, then
    // again once `mend` made it writable.
    void refusedThenDone(const Operation& operation, Shop& shop, const std::function<bool()>& stop,
                         const std::function<bool()>& mend);
};

void TestUnwritableDatabase::initTestCase()
{
    // The whole test is skipped against the test server, since there the files are not this
    // process's SQLite files.
    if (TestServer::active()) {
        QSKIP(
            "A full disk and a read-only file are the SQLite file's own; the server keeps its "
            "files itself");
    }
    // Must come before any Shop opens its database: only connections opened after install go
    // through the layer.
    QVERIFY(FullDisk::install());
}

void TestUnwritableDatabase::refusedThenDone(const Operation& operation, Shop& shop,
                                             const std::function<bool()>& stop,
                                             const std::function<bool()>& mend)
{
    // Setup runs first, and the snapshot is taken after it, so setup's own rows are part of what a
    // refusal must leave.
    QVERIFY(operation.setup == nullptr || operation.setup(shop));
    const QStringList before = shop.contents();
    QVERIFY(stop());
    const QString refused = operation.run(shop);
    // The store is mended before any check, so a failing check cannot leave it unwritable for the
    // second run.
    QVERIFY(mend());
    QVERIFY2(!refused.isEmpty(), "the operation reported success");
    // The message only has to begin with the expected text; the store's reason may follow it.
    QVERIFY2(refused.startsWith(QStringView(operation.message)), qPrintable(refused));
    // Where the store's reason is told, it is there.
    QVERIFY2(!refused.endsWith(u'：') && !refused.endsWith(u'\n'), qPrintable(refused));
    // Even a refused operation that wrote part of its rows before failing would show up here as a
    // changed snapshot.
    QCOMPARE(shop.contents(), before);

    // The program goes on: the same operation on the same objects succeeds.
    const QString done = operation.run(shop);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    // For a row that changes rows, the second, successful run must differ from the snapshot; for
    // compaction it must equal it.
    QCOMPARE(shop.contents() != before, operation.changesRows);
}

void TestUnwritableDatabase::fullDisk()
{
    QFETCH(int, operation);
    Shop shop;
    QVERIFY(shop.prepare());
    QSqlDatabase db = shop.db();
    QSqlQuery query(db);
    QVERIFY(query.exec(u"PRAGMA max_page_count"_s) && query.next());
    // The page limit in force before the test, kept so mend can put it back.
    const qint64 maxPages = query.value(0).toLongLong();
    query.finish();

    // After a truncating checkpoint with busy 0, the WAL is empty and all pages are in the main
    // file, so the next commit has to grow the WAL and write refuses it. Capping max_page_count at
    // the present page count also refuses any growth of the main file. Any failed step returns
    // false and the case stops.
    const auto stop = [&] {
        // Every page written so far goes into the file and the WAL is emptied:
        // the next commit has to make the WAL longer.
        QSqlQuery pragma(db);
        if (!pragma.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) || !pragma.next() ||
            pragma.value(0).toInt() != 0 || !pragma.exec(u"PRAGMA page_count"_s) ||
            !pragma.next()) {
            return false;
        }
        const qint64 pages = pragma.value(0).toLongLong();
        if (!pragma.exec(u"PRAGMA max_page_count = %1"_s.arg(pages))) {
            return false;
        }
        FullDisk::full = true;
        return true;
    };
    // Clears the flag first, then restores the saved limit on a fresh query, since the cap would
    // otherwise still refuse new pages.
    const auto mend = [&] {
        FullDisk::full = false;
        QSqlQuery pragma(db);
        return pragma.exec(u"PRAGMA max_page_count = %1"_s.arg(maxPages));
    };
    refusedThenDone(Operations[operation], shop, stop, mend);
}

void TestUnwritableDatabase::readOnlyDatabase()
{
    QFETCH(int, operation);
    Shop shop;
    QVERIFY(shop.prepare());
    QSqlDatabase db = shop.db();
    const QString options = db.connectOptions();
    // The same file opened read-only, as from a medium or a share that cannot
    // be written: SQLite refuses the first write itself (SQLITE_READONLY).
    // PRAGMA query_only gives the same code, but it is a switch of our own
    // connection; this is the refusal a shop meets.
    const auto reopen = [&](const QString& with) {
        // KeptQuery's hold on this connection is released before it is closed and reopened with
        // new options.
        KeptQuery::freeStale(db);
        db.close();
        db.setConnectOptions(with);
        if (!db.open()) {
            qWarning() << db.lastError().text();
            return false;
        }
        return true;
    };
    // stop adds the Qt SQLite read-only option to the present options. mend reopens with the
    // options exactly as they were.
    refusedThenDone(
        Operations[operation], shop, [&] { return reopen(options + u";QSQLITE_OPEN_READONLY"_s); },
        [&] { return reopen(options); });
}

void TestUnwritableDatabase::exitBackupFails_data()
{
    QTest::addColumn<bool>("fullDisk");
    // A folder of someone else's stands where the copy is made, or where
    // it is put: the backup's name with this ending.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("folderEnding");
    // Three ways the exit backup can fail: the disk is full while copying, a folder occupies the
    // temporary copy's path (".part"), or a folder occupies the final path.
    QTest::newRow("full disk") << true << false << QString();
    QTest::newRow("copy cannot be made") << false << true << u".part"_s;
    QTest::newRow("copy cannot be put in place") << false << true << QString();
}

void TestUnwritableDatabase::exitBackupFails()
{
    QFETCH(bool, fullDisk);
    QFETCH(bool, folder);
    QFETCH(QString, folderEnding);
    Shop shop;
    QVERIFY(shop.prepare());
    // The expected backup path in the default backup folder, named from the clock, e.g. a clock at
    // 2014-05-12 09:30:05 gives a name ending _20140512093005.bak.
    const QString file = QDir(shop.home.context().installation().defaultBackupFolder())
                             .filePath(u"Corvantis_%1.bak"_s.arg(
                                 shop.home.clock().now().toString(u"yyyyMMddHHmmss"_s)));
    const QString blocked = file + folderEnding;
    if (folder) {
        // A folder with something inside stands at the blocked path, so it cannot be replaced by a
        // file of that name.
        QVERIFY(QDir().mkpath(blocked + u"/kept"_s));
    }
    const QStringList before = shop.contents();
    // The disk is full only for the backup call and is cleared before any check can stop the case.
    FullDisk::full = fullDisk;
    const ShellLifecycle::BackupOutcome outcome =
        ShellLifecycle::runAutoBackup(shop.home.context());
    FullDisk::full = false;
    QVERIFY(outcome.attempted);
    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.message, u"对不起, 数据库自动备份失败, 请手动备份！"_s);
    // The failure message stays on screen until dismissed rather than closing after a timeout.
    QCOMPARE(outcome.timeoutMs, Refusal::Untimed);
    QVERIFY(!outcome.error.isEmpty());
    // No half-made copy is left where a restore would offer it.
    QCOMPARE(outcome.file, file);
    QVERIFY(!QFileInfo(file).isFile());
    QVERIFY(!QFileInfo(file + u".part"_s).isFile());
    // The backup must not have removed the folder that stood in its way.
    if (folder) {
        QVERIFY(QFileInfo::exists(blocked + u"/kept"_s));
    }
    QCOMPARE(shop.contents(), before);
    // The database itself must still pass its check after the failed backup.
    QVERIFY(shop.home.context().database().check());

    if (folder) {
        // Once the blocking folder is gone and the disk has room, the same backup must go through
        // and leave a non-empty file.
        QVERIFY(QDir(blocked).removeRecursively());
    }
    const ShellLifecycle::BackupOutcome later = ShellLifecycle::runAutoBackup(shop.home.context());
    QVERIFY2(later.succeeded, qPrintable(later.error));
    QVERIFY(QFileInfo(later.file).size() > 0);
}

// Runs the tests without a GUI application, since none of them shows a window.
QTEST_GUILESS_MAIN(TestUnwritableDatabase)
#include "tst_unwritable_database.moc"
