/*
 * Each poll returns CardService::ReadUID's text, which the base dialog turns into the member
 * number.
 */
#include "gui/card/read_card.h"

#include "core/card/card_service.h"

ReadCard::ReadCard(AppContext& context, QWidget* parent)
    : CardPollDialog(context, QStringLiteral("ReadCard"), parent)
{
    setObjectName(QStringLiteral("readCardDialog"));
}

QString ReadCard::pollCard(CardService& service)
{
    return service.ReadUID();
}
