#pragma once

#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/count_consumption_service.h"

class AppContext;
class QWidget;

// What follows a committed sale or count consumption: the receipt
// (printReceiptAfterOperation) and, for a member whose phone passes IsPhoen,
// the text message (sendMessageAfterOperation). Their failures are reported
// by those helpers; the operation stands.
void offerSaleReceiptAndMessage(QWidget* parent, AppContext& context, const SaleOutcome& sale);
void offerCountReceiptAndMessage(QWidget* parent, AppContext& context,
                                 const CountConsumptionOutcome& consumption);
