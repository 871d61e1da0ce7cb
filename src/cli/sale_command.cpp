/*
 * Settles one till sale from the command line. The member is looked up (unless --walk-in), and a
 * card of type 计次卡 is refused. Each --item becomes a BasketLine through Basket's quantity rules.
 * SaleTotals turns the line total and any member discount into the sum, favorable and paid texts
 * of a SaleRequest. CheckoutService checks the request, and then a member's password is verified.
 * When --cash, --card or --bank is given, a ChangeCalculator splits the payment, which is checked
 * against the member's balance. settle records the sale, and its serial, amounts and points are
 * printed.
 */
#include <QSet>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "cli/front_desk_cli.h"
#include "core/frontdesk/basket.h"
#include "core/frontdesk/change_calculator.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/sale_points_rule.h"
#include "core/frontdesk/sale_totals.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "core/stock/product_catalog.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// Option names handed to FrontDeskCli::parse and used again with has() and value(), so both sides
// match on the same strings.
const QString Cash = QStringLiteral("cash");
const QString Card = QStringLiteral("card");
const QString Bank = QStringLiteral("bank");
const QString Password = QStringLiteral("password");

// The lines as the quantity dialog would take them, one per product, never
// through the till's basket.
Result<QList<BasketLine>> linesOf(QSqlDatabase db, const QStringList& items, bool memberMode,
                                  bool inventoryOverrun)
{
    ProductCatalog catalog(db);
    QList<BasketLine> lines;
    QSet<QString> codes;
    for (const QString& item : items) {
        // An item is BARCODE or BARCODE=QTY, split at the first '='. "ab12=3" gives barcode "AB12"
        // and quantity text "3", while "ab12" alone gives quantity text "1".
        const qsizetype at = item.indexOf(u'=');
        const QString barcode = (at < 0 ? item : item.left(at)).toUpper();
        const QString quantityText = at < 0 ? QStringLiteral("1") : item.mid(at + 1);
        const Result<Product> product = catalog.byBarcode(barcode);
        // A barcode with no product gets this command's not-found message, and any other lookup
        // failure passes through unchanged.
        if (!product) {
            return product.isNotFound() ? Refusal::notFound(QStringLiteral("该商品信息不存在!"))
                                        : product.refusal();
        }
        // Duplicates are judged by product code after the lookup. For example, "ab12" and "AB12=2"
        // resolve to the same product, so the second is refused.
        if (codes.contains(product->code)) {
            return Refusal::refused(QStringLiteral("该商品已添加, 不能重复添加!"));
        }
        codes.insert(product->code);
        // The quantity limit depends on member mode and the inventory overrun setting, and
        // checkQuantity judges the quantity text against it.
        const QuantityPrompt prompt = Basket::promptFor(*product, memberMode, inventoryOverrun);
        const Result<qint64> quantity = Basket::checkQuantity(prompt.limit, quantityText);
        if (!quantity) {
            return quantity.refusal();
        }
        lines.append(
            {prompt.code, prompt.name, prompt.barcode, prompt.unit, *quantity, prompt.price});
    }
    return lines;
}

}  // namespace

int runSaleCommand(CliCall& call)
{
    const std::optional<FrontDeskCli::Options> options =
        FrontDeskCli::parse(call.arguments, {Cash, Card, Bank, Password}, true);
    // A walk-in may neither pay by member card nor give a password. Those combinations, and a sale
    // with no items, are usage errors.
    if (!options || options->items.isEmpty() || (options->walkIn && options->has(Card)) ||
        (options->walkIn && options->has(Password))) {
        return CliUsage;
    }
    const bool member = !options->walkIn;

    const Installation installation(call.home);
    Database database(QStringLiteral("cli-sale"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const QSqlDatabase db = database.connection();
    const Sysconfig config(installation.sysconfigPath());
    SystemClock clock;

    std::optional<MemberRecord> record;
    if (member) {
        const Result<MemberRecord> found = FrontDeskCli::findMember(db, clock, options->member);
        if (!found) {
            return FrontDeskCli::refused(call, found.refusal(), QStringLiteral("会员不存在"));
        }
        if (found->cardType == QStringLiteral("计次卡")) {
            call.err << CheckoutService::countCardMessage() << '\n';
            return CliFailed;
        }
        // record stays empty for a walk-in. The discount, password check, balance limit and
        // printed balance all depend on it.
        record = *found;
    }

    // Inventory overrun is read from sysconfig and is false when the key is not set.
    const bool overrun = config.readBool(SysconfigKeys::UserConfiguration::InventoryOverrun, false);
    const Result<QList<BasketLine>> lines = linesOf(db, options->items, member, overrun);
    if (!lines) {
        return FrontDeskCli::refused(call, lines.refusal(), QStringLiteral("该商品信息不存在!"));
    }

    const SalePointsRule rule = SalePointsRule::from(config);
    SaleTotals totals(record ? std::optional<Decimal>(record->discount) : std::nullopt, rule);
    // texts() is read only after the lines' total has been loaded, so sum, favorable and paid
    // reflect these items.
    totals.basketLoaded(Basket::total(*lines));
    const SaleTotals::Texts texts = totals.texts();

    // payment starts empty and is set only when a split is built below.
    SaleRequest request{record ? record->number : QString(),
                        texts.sum,
                        texts.favorable,
                        texts.paid,
                        *lines,
                        std::nullopt};
    // A payment given is taken as the change window takes it: the balance
    // limits the member card only.
    const bool split = options->has(Cash) || options->has(Card) || options->has(Bank);
    request.changeWindow = split;
    CheckoutService checkout(db, clock, options->operatorName, rule);
    // The request is checked before the password is verified and before any payment split is
    // built.
    if (const Result<> checked = checkout.check(request); !checked) {
        return FrontDeskCli::refused(call, checked.refusal(),
                                     QStringLiteral("合计为 0, 不需结算."));
    }
    if (record) {
        const Result<> password =
            FrontDeskCli::checkPassword(db, *record, options->value(Password));
        if (!password) {
            return FrontDeskCli::refused(call, password.refusal(), QStringLiteral("密码验证失败!"));
        }
    }

    // The payment split starts from the paid text, or "0" when it is empty. The given fields are
    // then edited in the order member card, bank card, cash.
    if (split) {
        // The change window in combined mode: the three amounts together.
        ChangeCalculator window(texts.paid.isEmpty() ? QStringLiteral("0") : texts.paid, true,
                                member);
        if (options->has(Card)) {
            window.edited(ChangeCalculator::Field::MemberCard, options->value(Card));
        }
        if (options->has(Bank)) {
            window.edited(ChangeCalculator::Field::BankCard, options->value(Bank));
        }
        if (options->has(Cash)) {
            window.edited(ChangeCalculator::Field::Cash, options->value(Cash));
        }
        // A walk-in passes no balance, so only a member's payment split is checked against a card
        // balance.
        const Result<PaymentSplit> split = checkPayment(
            window.texts(), record ? std::optional<Decimal>(record->balance) : std::nullopt);
        if (!split) {
            return FrontDeskCli::refused(call, split.refusal(),
                                         QStringLiteral("支付金额不正确, 请重新输入!"));
        }
        request.payment = *split;
    }

    // The fallback text passed to refused depends on whether a payment split was attached to the
    // request.
    const Result<SaleOutcome> sale = checkout.settle(request);
    if (!sale) {
        return FrontDeskCli::refused(
            call, sale.refusal(),
            request.payment ? QStringLiteral("对不起, 支付失败!") : QStringLiteral("结算失败!"));
    }
    // The serial is printed with a "CP" prefix. Card balance and member points follow only for a
    // member.
    call.out << CheckoutService::successMessage() << '\n'
             << "流水号\tCP" << sale->serial << '\n'
             << "合计\t" << sale->sum.toString() << '\n'
             << "优惠金额\t" << sale->favorable.toString() << '\n'
             << "实收金额\t" << sale->paid.toString() << '\n'
             << "现金找零\t" << sale->change.toString() << '\n'
             << "获得积分\t" << sale->points << '\n';
    if (record) {
        call.out << "卡片余额\t" << sale->balanceAfter.toString() << '\n'
                 << "会员积分\t" << sale->pointsAfter << '\n';
    }
    return CliOk;
}

QString frontDeskCommandUsage()
{
    return QStringLiteral(
        "  sale (--member NO | --walk-in) --item BARCODE[=QTY]... [--cash A] [--card A]\n"
        "       [--bank A] [--password P] [--operator USER]\n"
        "                       settle a sale as the till does (F12); with --cash, --card or\n"
        "                       --bank the payment is split as in the change window\n"
        "  consume (--member NO | --walk-in) --times N [--cash A] [--bank A] [--password P]\n"
        "       [--operator USER]\n"
        "                       count consumption; a walk-in pays cash + bank\n");
}
