/*
 * Runs after a committed sale or count consumption: the receipt first, then the offer of a text
 * message, each through its helper. A count consumption chooses the member or walk-in receipt by
 * whether the member has a number. Its message carries the number of uses as the amount.
 */
#include "gui/frontdesk/sale_aftercare.h"

#include "core/messaging/sms_sender.h"
#include "core/shell/input_rules.h"
#include "gui/messaging/send_message_after_operation.h"
#include "gui/receipts/receipt_printing.h"

namespace {

// Only a member with a mobile number gets a message; walk-ins never do.
void offerMessage(QWidget* parent, AppContext& context, SmsKind kind, const MemberRecord& member,
                  const QString& amount)
{
    // The phone is trimmed only for the IsPhoen check; SmsValues gets member.phone as stored.
    if (member.number.isEmpty() || !IsPhoen(member.phone.trimmed())) {
        return;
    }
    sendMessageAfterOperation(parent, context, kind,
                              SmsValues{member.phone, member.number, member.name, amount});
}

}  // namespace

void offerSaleReceiptAndMessage(QWidget* parent, AppContext& context, const SaleOutcome& sale)
{
    // The print result is not used, so the message is offered whether or not the receipt printed.
    printReceiptAfterOperation(parent, context, sale.receipt());
    offerMessage(parent, context, SmsKind::Sale, sale.member, sale.paidText);
}

void offerCountReceiptAndMessage(QWidget* parent, AppContext& context,
                                 const CountConsumptionOutcome& consumption)
{
    // An empty member number means a walk-in.
    const bool member = !consumption.member.number.isEmpty();
    if (member) {
        printReceiptAfterOperation(parent, context, consumption.memberReceipt());
    } else {
        printReceiptAfterOperation(parent, context, consumption.walkInReceipt());
    }
    offerMessage(parent, context, SmsKind::CountConsumption, consumption.member,
                 QString::number(consumption.uses));
}
