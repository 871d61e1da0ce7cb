/*
 * Each poll returns CardService::WriteCardTag's text. An empty result leaves the base dialog
 * polling again.
 */
#include "gui/card/write_card.h"

#include "core/card/card_service.h"

WriteCard::WriteCard(AppContext& context, QWidget* parent)
    : CardPollDialog(context, QStringLiteral("WriteCard"), parent)
{
    setObjectName(QStringLiteral("writeCardDialog"));
}

QString WriteCard::pollCard(CardService& service)
{
    return service.WriteCardTag();
}
