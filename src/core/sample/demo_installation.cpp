/*
 * Builds a demonstration installation in a new folder: the files and database, generated members,
 * products and a year of business history, then suppliers, stock documents, staff, attendance,
 * rewards, income records and three cards issued through a simulated reader.
 * DemoInstallation::make refuses any folder that already holds an installation, runs fill, and
 * deletes the folder if it created that folder and a step failed. fill runs the Filler's steps in
 * a fixed order and stops at the first refusal. cards runs last, and its member numbers go into
 * the summary together with counts read from the database. A FixedClock, advanced one minute
 * before each recorded operation, stamps every service call.
 */
#include "core/sample/demo_installation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include "core/card/card_reader.h"
#include "core/card/card_service.h"
#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "core/common/clock.h"
#include "core/members/card_issue_service.h"
#include "core/members/count_recharge_service.h"
#include "core/members/deposit_service.h"
#include "core/reports/income_register_service.h"
#include "core/sample/sample_data.h"
#include "core/sample/sample_history.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "core/staff/attendance_settings_service.h"
#include "core/staff/reward_register_service.h"
#include "core/staff/staff_service.h"
#include "core/staff/time_clock_service.h"
#include "core/stock/stock_document_service.h"
#include "core/stock/supplier_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// The operator name that every service records for the demo operations.
const QString Operator = QStringLiteral("admin");

// Small enough to read on one screen, large enough for the rankings and
// reports to have something to rank.
constexpr int DemoMembers = 36;
constexpr int DemoProducts = 40;
constexpr int DemoTypes = 5;

// A failed step keeps its own message; a refusal without one (a silent
// form check) says which step it was.
Refusal stepFailed(const QString& step, const Refusal& refusal)
{
    // A refusal with no message shows "?" so the error still reads as the step name followed by a
    // reason.
    const QString why = refusal.message.isEmpty() ? QStringLiteral("?") : refusal.message;
    return Refusal::error(QStringLiteral("演示数据 %1 失败：%2").arg(step, why));
}

// One staff member as UTF-16 literals. staff() copies the fields into a StaffForm and builds the
// phone number from the last three digits of the staff number.
struct DemoStaff {
    const char16_t* number;
    const char16_t* name;
    const char16_t* department;
    const char16_t* duty;
    const char16_t* sex;
    QDate birthDate;
    const char16_t* uid;
    const char16_t* salary;
};

// Positions matter elsewhere. Even indexes work the early shift and odd indexes the late shift in
// attendance, and rewards and incomeAndExpense pick entries 1 to 3 by index.
const DemoStaff Staff[] = {
    {u"S001", u"陈店长", u"前台", u"店长", u"男", QDate(1985, 3, 12), u"440106198503120011",
     u"6000"},
    {u"S002", u"林小红", u"前台", u"收银员", u"女", QDate(1996, 7, 8), u"440106199607080022",
     u"3800"},
    {u"S003", u"黄志强", u"服务部", u"服务员", u"男", QDate(1999, 11, 23), u"440106199911230033",
     u"3500"},
    {u"S004", u"周丽娟", u"财务部", u"收银员", u"女", QDate(1990, 1, 30), u"440106199001300044",
     u"4200"},
};

struct DemoSupplier {
    const char16_t* code;
    const char16_t* name;
    const char16_t* contacts;
    const char16_t* phone;
    const char16_t* address;
};

// Stock-in lines take their vendor name from this list by product index modulo 3.
const DemoSupplier Suppliers[] = {
    {u"GYS001", u"广州鲜果批发行", u"李经理", u"020-83001234", u"广州市荔湾区中山八路"},
    {u"GYS002", u"佛山日用品有限公司", u"王小姐", u"0757-82005678", u"佛山市禅城区季华路"},
    {u"GYS003", u"深圳饮品贸易公司", u"赵先生", u"0755-86009012", u"深圳市南山区科技园"},
};

struct DemoCard {
    const char* uid;
    const char16_t* name;
    const char16_t* sex;
    QDate birthday;
    const char16_t* phone;
    const char16_t* cardType;
    const char16_t* deposit;  // yuan; empty for none
    bool recharge;            // buys the first count package
};

// Issued in this order. The first card is left lying on the simulated reader afterwards, and
// cardUids returns the uids in this same order.
const DemoCard Cards[] = {
    {"04A1B2C3", u"演示会员甲", u"女", QDate(1988, 6, 18), u"13912340001", u"储值/折扣卡", u"800",
     false},
    {"04D5E6F7", u"演示会员乙", u"男", QDate(1979, 12, 2), u"13912340002", u"储值/折扣/计次卡",
     u"300", true},
    {"04112233", u"演示会员丙", u"女", QDate(2001, 4, 9), u"13912340003", u"计次卡", u"", true},
};

// Carries what every step shares: the installation, the connection, the installation tag, the
// clock, the real `now` and the seed. Each public method is one step that fill() calls in order.
// The clock only ever moves forward, through tick().
class Filler {
public:
    Filler(Installation& installation, QSqlDatabase db, QString sdid, const QDateTime& now,
           quint32 seed)
        : m_installation(installation),
          m_db(std::move(db)),
          m_sdid(std::move(sdid)),
          // The day's own operations happen in the two hours before `now`,
          // a minute apart, so serials made from the clock never collide.
          m_clock(now.addSecs(-2 * 3600)),
          m_now(now),
          m_today(now.date()),
          m_seed(seed)
    {
    }

    // Selects the simulated card-reader backend before any card step needs a reader. A failed
    // write reports the config's own error.
    Result<> settings() const
    {
        Sysconfig config(m_installation.sysconfigPath());
        if (!config.writeString(SysconfigKeys::CardReader::Backend, QStringLiteral("simulated")) ||
            !config.writeInteger(SysconfigKeys::UserConfiguration::ReadDevice, 2)) {
            return Refusal::error(config.lastError());
        }
        return {};
    }

    // Member and product generation runs first, then the one-year history, both driven by m_seed.
    // A refusal is tagged with the step that produced it.
    Result<> bulk() const
    {
        SampleOptions sample;
        sample.sizes = {DemoMembers, DemoProducts, 0};
        sample.seed = m_seed;
        sample.types = DemoTypes;
        // Enough on every card for the year of card payments that follows.
        sample.balanceFen = 800'000;
        if (const Result<SampleCounts> made = SampleData(m_db, sample).generate(); !made) {
            return stepFailed(QStringLiteral("会员与商品"), made.refusal());
        }
        HistoryOptions history;
        history.firstDay = m_today.addYears(-1);  // up to yesterday: nothing after `now`
        history.years = 1;
        history.sales = 480;
        history.saleLines = 1200;
        history.deposits = 60;
        history.countRecharges = 30;
        history.countConsumptions = 45;
        history.seed = m_seed;
        if (const Result<HistoryCounts> made = SampleHistory(m_db, history).generate(); !made) {
            return stepFailed(QStringLiteral("营业记录"), made.refusal());
        }
        return {};
    }

    // A year of made-up uses can leave a count card below nothing; such
    // cards buy a package as the recharge screen sells it.
    Result<> topUpCounts()
    {
        // Selects every member whose card type is not the pure stored-value type and whose Budget1
        // is below 3, in member order.
        QSqlQuery low(m_db);
        if (!low.exec(QStringLiteral("SELECT CardsName1 FROM CustomerInfo WHERE CardsType1 <> "
                                     "'储值/折扣卡' AND Budget1 < 3 ORDER BY CardsName1"))) {
            return Refusal::error(QStringLiteral("演示数据 会员读取失败"));
        }
        QStringList members;
        while (low.next()) {
            members << low.value(0).toString();
        }
        // Every top-up uses the same recharge way, the one with the lowest ID.
        const Result<qint64> way = firstRechargeWay();
        if (!way) {
            return way.refusal();
        }
        CountRechargeService recharges(
            m_db, m_clock, Operator,
            CountRechargeService::PointsRule::from(Sysconfig(m_installation.sysconfigPath())));
        for (const QString& member : members) {
            // Advances the clock a minute before each recharge, so each recharge gets its own
            // timestamp.
            tick();
            if (const Result<CountRechargeOutcome> recharged =
                    recharges.recharge(CountRechargeInput{member, *way});
                !recharged) {
                return stepFailed(QStringLiteral("计次充值"), recharged.refusal());
            }
        }
        return {};
    }

    // Adds the three suppliers one by one and stops at the first refusal.
    Result<> suppliers() const
    {
        SupplierService service(m_db);
        for (const DemoSupplier& s : Suppliers) {
            Supplier supplier;
            supplier.code = QString::fromUtf16(s.code);
            supplier.name = QString::fromUtf16(s.name);
            supplier.contacts = QString::fromUtf16(s.contacts);
            supplier.phone = QString::fromUtf16(s.phone);
            supplier.address = QString::fromUtf16(s.address);
            if (const Result<QString> added = service.add(supplier); !added) {
                return stepFailed(QStringLiteral("供应商"), added.refusal());
            }
        }
        return {};
    }

    // Two stock-in documents: one audited (its stock booked), one still
    // waiting for its audit.
    Result<> stockIn()
    {
        QStringList codes;
        QSqlQuery query(m_db);
        if (!query.exec(QStringLiteral("SELECT ProCode FROM ProductInfo ORDER BY ProCode"))) {
            return Refusal::error(QStringLiteral("演示数据 商品读取失败"));
        }
        // Eight codes cover both documents' four lines each, since product = document * 4 + line
        // runs from 0 to 7.
        while (query.next() && codes.size() < 8) {
            codes << query.value(0).toString();
        }
        StockDocumentService service(m_db, m_clock, Operator);
        for (int document = 0; document < 2; ++document) {
            tick();
            const QString code = service.newCode(StockDocumentKind::StockIn);
            // Document 0 is dated three days ago and document 1 two days ago.
            const StockHeaderInput header{code, QStringLiteral("采购入库"),
                                          m_today.addDays(document - 3),
                                          QStringLiteral("演示入库单"), Operator};
            if (const Result<> added = service.addHeader(StockDocumentKind::StockIn, header);
                !added) {
                return stepFailed(QStringLiteral("入库单"), added.refusal());
            }
            for (int line = 0; line < 4; ++line) {
                const int product = document * 4 + line;
                StockLineInput input;
                input.code = code;
                input.proCode = codes.value(product);
                // Quantities are 20, 30, 40 and 50. Prices are 3 + product with ".5" appended, so
                // product 5 costs "8.5".
                input.quantityText = QString::number(20 + 10 * line);
                input.priceText = QStringLiteral("%1.5").arg(3 + product);
                input.vendorName = QString::fromUtf16(Suppliers[product % 3].name);
                input.productionDate = m_today.addDays(-30);
                if (const Result<QString> added =
                        service.addLine(StockDocumentKind::StockIn, input);
                    !added) {
                    return stepFailed(QStringLiteral("入库明细"), added.refusal());
                }
            }
            // Only the first document is audited; the second stays waiting for its audit.
            if (document == 0) {
                if (const Result<AuditOutcome> audited =
                        service.audit(StockDocumentKind::StockIn, code);
                    !audited) {
                    return stepFailed(QStringLiteral("入库审核"), audited.refusal());
                }
            }
        }
        return {};
    }

    Result<> staff() const
    {
        StaffService service(m_db);
        for (const DemoStaff& s : Staff) {
            StaffForm form;
            form.number = QString::fromUtf16(s.number);
            form.name = QString::fromUtf16(s.name);
            form.department = QString::fromUtf16(s.department);
            form.duty = QString::fromUtf16(s.duty);
            form.sex = QString::fromUtf16(s.sex);
            form.birthDate = s.birthDate;
            form.uid = QString::fromUtf16(s.uid);
            // The phone number is the fixed prefix, then the last three characters of the staff
            // number, then "0".
            form.phone = QStringLiteral("1370000") + form.number.right(3) + QStringLiteral("0");
            form.address = QStringLiteral("广州市天河区体育西路");
            form.salary = QString::fromUtf16(s.salary);
            form.inductionDate = m_today.addDays(-400);
            if (const Result<> added = service.add(form); !added) {
                return stepFailed(QStringLiteral("员工"), added.refusal());
            }
        }
        AttendanceSettingsService shifts(m_db);
        // Two eight-hour shifts, 9:00–17:00 and 13:00–21:00, which the attendance step clocks
        // against by name.
        for (const ShiftForm& shift :
             {ShiftForm{QStringLiteral("早班"), QTime(9, 0), QTime(17, 0), QStringLiteral("20")},
              ShiftForm{QStringLiteral("晚班"), QTime(13, 0), QTime(21, 0),
                        QStringLiteral("20")}}) {
            if (const Result<> added = shifts.add(shift); !added) {
                return stepFailed(QStringLiteral("考勤设置"), added.refusal());
            }
        }
        return {};
    }

    // A week of clock-ins and clock-outs; now and then someone is late.
    Result<> attendance() const
    {
        TimeClockService service(m_db, Operator);
        // Covers the last seven days, oldest first. Each person clocks in at 8:50 (early shift) or
        // 12:50 (late shift) plus s minutes, and 25 more minutes when (day + s) % 5 == 0. Example:
        // day 5, staff 0 clocks in at 9:15, after the 9:00 start. Clock-out is start + 8h15m + s
        // minutes; staff 1 on the late shift leaves at 21:06.
        for (int day = 7; day >= 1; --day) {
            const QDate date = m_today.addDays(-day);
            for (int s = 0; s < int(std::size(Staff)); ++s) {
                const bool early = s % 2 == 0;
                const QTime start = early ? QTime(8, 50) : QTime(12, 50);
                const int late = (day + s) % 5 == 0 ? 25 : 0;
                const QString number = QString::fromUtf16(Staff[s].number);
                const QString shift = early ? QStringLiteral("早班") : QStringLiteral("晚班");
                for (const QDateTime& moment :
                     {QDateTime(date, start.addSecs(60 * (late + s))),
                      QDateTime(date, start.addSecs(8 * 3600 + 15 * 60 + 60 * s))}) {
                    const ClockRequest request{number, shift, moment, true};
                    if (const Result<ClockOutcome> clocked = service.clock(request); !clocked) {
                        return stepFailed(QStringLiteral("员工考勤"), clocked.refusal());
                    }
                }
            }
        }
        // Today's early shift is at work once it has begun: the time clock
        // shows them clocked in.
        for (int s = 0; s < int(std::size(Staff)); s += 2) {
            // The early-shift staff (indexes 0 and 2) clock in at 8:50 and 8:52. The times rise
            // with s, so stopping at the first one not before `now` keeps every clock-in in the
            // past.
            const QDateTime in(m_today, QTime(8, 50).addSecs(60 * s));
            if (in >= m_now) {
                break;
            }
            const ClockRequest request{QString::fromUtf16(Staff[s].number), QStringLiteral("早班"),
                                       in, true};
            if (const Result<ClockOutcome> clocked = service.clock(request); !clocked) {
                return stepFailed(QStringLiteral("员工考勤"), clocked.refusal());
            }
        }
        return {};
    }

    Result<> rewards() const
    {
        RewardRegisterService service(m_db, Operator);
        // Three entries, dated 20, 5 and 2 days ago, for staff entries 1 to 3.
        const RewardEntry entries[] = {
            {QString::fromUtf16(Staff[1].number), QString::fromUtf16(Staff[1].name),
             RewardEntry::Kind::Reward, QStringLiteral("200"), QStringLiteral("本月销售之星"),
             m_today.addDays(-20)},
            {QString::fromUtf16(Staff[2].number), QString::fromUtf16(Staff[2].name),
             RewardEntry::Kind::Punish, QStringLiteral("50"), QStringLiteral("迟到"),
             m_today.addDays(-5)},
            {QString::fromUtf16(Staff[3].number), QString::fromUtf16(Staff[3].name),
             RewardEntry::Kind::Reward, QStringLiteral("100"), QStringLiteral("账目清楚"),
             m_today.addDays(-2)},
        };
        for (const RewardEntry& entry : entries) {
            if (const Result<> added = service.add(entry); !added) {
                return stepFailed(QStringLiteral("员工奖罚"), added.refusal());
            }
        }
        return {};
    }

    // Rent and utilities every month of the last quarter, some other income.
    Result<> incomeAndExpense() const
    {
        IncomeRegisterService service(m_db, Operator);
        const QString handler = QString::fromUtf16(Staff[3].name);
        // Covers the last three months, oldest first. Rent is dated on the day, utilities three
        // days later, other income ten days later. Utilities are 420 + 35 × month with ".5"
        // appended, so month 2 gives "490.5"; other income is 150 × month.
        for (int month = 3; month >= 1; --month) {
            const QDate day = m_today.addMonths(-month);
            const IncomeRecordRequest requests[] = {
                {QStringLiteral("房租"), QStringLiteral("支出"), handler, QStringLiteral("3000"),
                 day},
                {QStringLiteral("水电费"), QStringLiteral("支出"), handler,
                 QStringLiteral("%1.5").arg(420 + 35 * month), day.addDays(3)},
                {QStringLiteral("其他收入"), QStringLiteral("收入"), handler,
                 QStringLiteral("%1").arg(150 * month), day.addDays(10)},
            };
            for (const IncomeRecordRequest& request : requests) {
                if (const Result<> recorded = service.record(request); !recorded) {
                    return stepFailed(QStringLiteral("收支登记"), recorded.refusal());
                }
            }
        }
        return {};
    }

    // Each card is laid blank on the simulated reader, claimed for this
    // installation as the issue screen does, then issued to its member.
    Result<QStringList> cards()
    {
        const QString cardFile = SimulatedCardFile::pathIn(m_installation);
        SimulatedCardReader reader(cardFile);
        if (!reader.open()) {
            return Refusal::error(reader.errorString());
        }
        const Sysconfig config(m_installation.sysconfigPath());
        CardIssueService issuer(m_db, m_clock, Operator);
        // At least one member level is required. Cards take the levels in turn by their position
        // among the issued cards.
        const Result<QList<CardIssueLevel>> levels = issuer.levels();
        if (!levels || levels->isEmpty()) {
            return Refusal::error(QStringLiteral("演示数据 会员等级读取失败"));
        }
        DepositService deposits(m_db, m_clock, Operator, DepositPointsRule::from(config));
        CountRechargeService recharges(m_db, m_clock, Operator,
                                       CountRechargeService::PointsRule::from(config));
        const Result<qint64> way = firstRechargeWay();
        if (!way) {
            return way.refusal();
        }
        const qint64 wayId = *way;

        QStringList members;
        for (const DemoCard& card : Cards) {
            const QByteArray uid = QByteArray::fromHex(card.uid);
            // The card file is reloaded for each card and saved with a new card whose block is all
            // zero bytes, before the reader is asked to claim it.
            SimulatedCardFile file(cardFile);
            if (!file.load()) {
                return Refusal::error(file.errorString());
            }
            file.put(uid, QByteArray(CardReader::BlockSize, '\0'));
            if (!file.save()) {
                return Refusal::error(file.errorString());
            }
            // An empty tag means the claim failed, and the reader's error is reported.
            const QString claimed = CardService(&reader, 4, m_sdid).WriteCardTag();
            if (claimed.isEmpty()) {
                return Refusal::error(
                    QStringLiteral("演示数据 写卡失败：%1").arg(reader.errorString()));
            }
            tick();
            CardIssueInput input;
            // The member number is the claimed tag converted from hex to decimal.
            input.memberNo = HexToDec(claimed);
            input.name = QString::fromUtf16(card.name);
            input.sex = QString::fromUtf16(card.sex);
            input.birthday = card.birthday;
            input.phone = QString::fromUtf16(card.phone);
            input.address = QStringLiteral("广州市天河区体育西路");
            input.remark = QStringLiteral("演示卡");
            input.level = levels->at(members.size() % levels->size()).level;
            input.cardType = QString::fromUtf16(card.cardType);
            input.validUntil = m_today.addYears(3);
            const Result<CardIssueOutcome> issued = issuer.issue(input);
            if (!issued) {
                return stepFailed(QStringLiteral("会员发卡"), issued.refusal());
            }
            const QString memberNo = issued->memberNo;
            members << memberNo;
            // An empty deposit literal means this card gets no deposit.
            if (card.deposit[0] != u'\0') {
                tick();
                const Result<DepositOutcome> deposited =
                    deposits.deposit(memberNo, QString::fromUtf16(card.deposit));
                if (!deposited) {
                    return stepFailed(QStringLiteral("会员存款"), deposited.refusal());
                }
            }
            if (card.recharge) {
                tick();
                const Result<CountRechargeOutcome> recharged =
                    recharges.recharge(CountRechargeInput{memberNo, wayId});
                if (!recharged) {
                    return stepFailed(QStringLiteral("计次充值"), recharged.refusal());
                }
            }
        }
        // The reader is closed before the card file is rewritten for the last time.
        reader.close();
        // The first card stays on the reader: "读IC卡" at the till finds it.
        SimulatedCardFile file(cardFile);
        if (!file.load()) {
            return Refusal::error(file.errorString());
        }
        file.put(QByteArray::fromHex(Cards[0].uid));
        if (!file.save()) {
            return Refusal::error(file.errorString());
        }
        return members;
    }

    // Counts members, products and sales records. Any query that fails or returns no row refuses
    // the whole summary.
    Result<DemoSummary> summary(QStringList cardMembers) const
    {
        DemoSummary summary;
        summary.cardMembers = std::move(cardMembers);
        const std::pair<const char*, qint64*> counts[] = {
            {"SELECT COUNT(*) FROM CustomerInfo", &summary.members},
            {"SELECT COUNT(*) FROM ProductInfo", &summary.products},
            {"SELECT COUNT(*) FROM ConsumerRecord", &summary.sales},
        };
        for (const auto& [sql, count] : counts) {
            QSqlQuery query(m_db);
            if (!query.exec(QString::fromLatin1(sql)) || !query.next()) {
                return Refusal::error(QStringLiteral("演示数据 读取失败"));
            }
            *count = query.value(0).toLongLong();
        }
        return summary;
    }

private:
    // One minute per recorded operation. Starting two hours before `now`, this stays before `now`
    // for up to 120 ticks.
    void tick() { m_clock.advanceSeconds(60); }

    // Returns the recharge way with the lowest ID, or refuses if none exists.
    Result<qint64> firstRechargeWay() const
    {
        QSqlQuery way(m_db);
        if (!way.exec(QStringLiteral("SELECT ID FROM RechargeWay ORDER BY ID")) || !way.next()) {
            return Refusal::error(QStringLiteral("演示数据 计次充值方式读取失败"));
        }
        return way.value(0).toLongLong();
    }

    Installation& m_installation;
    QSqlDatabase m_db;
    QString m_sdid;
    FixedClock m_clock;
    QDateTime m_now;
    QDate m_today;
    quint32 m_seed;
};

}  // namespace

// The root is normalised so that the existence checks and the recursive delete all act on the same
// path.
DemoInstallation::DemoInstallation(QString root, QDateTime now, quint32 seed)
    : m_root(QDir::cleanPath(std::move(root))), m_now(std::move(now)), m_seed(seed)
{
}

QList<QByteArray> DemoInstallation::cardUids()
{
    QList<QByteArray> uids;
    for (const DemoCard& card : Cards) {
        uids << QByteArray::fromHex(card.uid);
    }
    return uids;
}

// Any one of the config file, the database file or the DataBase folder counts as an existing
// installation.
bool DemoInstallation::holdsInstallation(const QString& root)
{
    const Installation installation(root);
    return QFileInfo::exists(installation.sysconfigPath()) ||
           QFileInfo::exists(installation.databasePath()) ||
           QFileInfo::exists(installation.path(QStringLiteral("DataBase")));
}

Result<DemoSummary> DemoInstallation::make()
{
    if (holdsInstallation(m_root)) {
        return Refusal::refused(
            QStringLiteral("文件夹 %1 中已有安装: 演示安装只建在新的文件夹中, 已有的数据不会改动。")
                .arg(m_root));
    }
    // Recorded before fill, so a failure deletes only a folder this call created; a folder that
    // existed beforehand is kept.
    const bool madeFolder = !QFileInfo::exists(m_root);
    Result<DemoSummary> made = fill();
    if (!made && madeFolder) {
        // Half a demonstration is of no use; the folder was ours alone.
        QDir(m_root).removeRecursively();
    }
    return made;
}

Result<DemoSummary> DemoInstallation::fill()
{
    Installation installation(m_root);
    if (!installation.complete()) {
        return Refusal::error(installation.errorString());
    }
    Database database(QStringLiteral("demo-installation"));
    // Creates the database file inside the new installation if it does not exist yet.
    if (!database.open(installation.databasePath(), Database::CreateIfMissing)) {
        return Refusal::error(database.errorString());
    }
    // The installation tag is passed to Filler and used when claiming cards; an empty tag is a
    // failure.
    const QString sdid = database.installationTag();
    if (sdid.isEmpty()) {
        return Refusal::error(database.errorString());
    }
    Filler filler(installation, database.connection(), sdid, m_now, m_seed);
    // Each step runs only if every earlier one succeeded, and done keeps the first refusal.
    // Settings come first so the reader is simulated, bulk comes before topUpCounts, suppliers
    // before stockIn, and staff (with its shifts) before attendance.
    Result<> done = filler.settings();
    done = done ? filler.bulk() : done;
    done = done ? filler.topUpCounts() : done;
    done = done ? filler.suppliers() : done;
    done = done ? filler.stockIn() : done;
    done = done ? filler.staff() : done;
    done = done ? filler.attendance() : done;
    done = done ? filler.rewards() : done;
    done = done ? filler.incomeAndExpense() : done;
    if (!done) {
        return done.refusal();
    }
    Result<QStringList> members = filler.cards();
    if (!members) {
        return members.refusal();
    }
    return filler.summary(*members);
}
