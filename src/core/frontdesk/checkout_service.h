#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/frontdesk/basket.h"
#include "core/frontdesk/change_calculator.h"
#include "core/frontdesk/sale_points_rule.h"
#include "core/members/member_lookup.h"
#include "core/receipts/receipt_input.h"

// One settlement as the till (F12), the change window or the CLI asks for it.
struct SaleRequest {
    // Empty: a walk-in customer ("非会员制"). Otherwise the member charged.
    QString memberNumber;
    // The totals as shown ("合计：", "优惠金额：", "实收金额："); an empty text
    // counts as "0".
    QString sum, favorable, paid;
    // The lines sold. nullopt: the till's basket (ConsumerTempTable), read
    // and emptied inside the settlement's transaction, so a settled basket
    // can never be settled again.
    std::optional<QList<BasketLine>> lines;
    // The change window's split (checkPayment). nullopt: the direct
    // settlement, a member paying all by card, a walk-in all in cash.
    std::optional<PaymentSplit> payment;
    // The payment is still to be taken in the change window: check() leaves
    // the balance to checkPayment() and settle(), as the member may pay
    // part in cash.
    bool changeWindow = false;
};

// A settlement written: what the status line, the receipt and the text
// message need.
struct SaleOutcome {
    QString serial;       // 14 digits; records carry "CP" + serial
    QDateTime at;         // the moment the serial stands for
    MemberRecord member;  // as before the sale; empty number for a walk-in
    Decimal sum, favorable, paid;
    qint64 points = 0;
    Decimal cashPay, memberCardPay, bankCardPay;  // as recorded
    Decimal change;
    Decimal balanceAfter;    // stored after the sale (members)
    qint64 pointsAfter = 0;  // stored after the sale (members)
    QList<BasketLine> lines;
    QString statusLine;                   // for the front desk's status list
    QString paidText;                     // "实收金额：" as given ("0" for empty)
    std::optional<PaymentSplit> payment;  // the change window's split, as checked

    SaleReceipt receipt() const;
};

// Settlement at the front desk. One transaction writes the member's balance
// and points (moved on the stored values, the balance guarded in the
// statement), the ConsumerRecord row, every ConsumerRecordList row and, for
// the till's basket, its emptying; any failure leaves nothing written and
// gives the screen's message ("结算失败!" direct, "对不起, 支付失败!" through
// the change window). The serial is unique: when "CP" + the second is
// taken, the next free second is used.
class CheckoutService {
public:
    enum class Field { Sum, Favorable, Paid, MemberCard, BankCard, Cash };

    CheckoutService(QSqlDatabase db, const Clock& clock, QString operatorName, SalePointsRule rule);

    // The checks before the question, writing nothing: a count card
    // ("计次卡无储值消费功能!"), a member number that is no member, a sum of
    // "0" (refused without message), amounts that cannot be read
    // ("输入错误!"), totals that do not agree (sum − favorable ≠ paid, as
    // after a discount above the sum: "合计金额、优惠金额与实收金额不符,
    // 请重新输入!"), a paid (or a split's member card) above the stored
    // balance ("会员卡余额不足, 请先充值后消费!"; not checked for a request
    // marked changeWindow without its split yet). Messages timed 5 s.
    Result<> check(const SaleRequest& request) const;

    // The checks again under the write lock, then every write in one
    // transaction.
    Result<SaleOutcome> settle(const SaleRequest& request) const;

    // "正在进行结算, 是否继续?" / "结算确认"
    static QString confirmQuestion();
    static QString confirmTitle();
    // "结算成功!" (timed 3 s)
    static QString successMessage();
    // "当前为会员模式, 但未发现会员信息, 请先读取会员信息!"
    static QString noMemberMessage();
    // "计次卡无储值消费功能!"
    static QString countCardMessage();
    // A "计次卡" buys no goods: the till's "添加(&A)" and settlement refuse it
    // with countCardMessage().
    static bool isCountCard(const QString& cardType)
    {
        return cardType == QStringLiteral("计次卡");
    }
    // "现金找零：" + change + " 元。"
    static QString changeMessage(const Decimal& change);
    static QString changeTitle();  // "现金找零"

private:
    struct Statements;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_operator;
    SalePointsRule m_rule;
    // Prepared on first use and kept: a till settles all day, and parsing
    // the statements anew would cost more than running them.
    std::shared_ptr<Statements> m_statements;
};
