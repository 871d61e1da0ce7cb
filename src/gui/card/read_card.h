#pragma once

#include "gui/card/card_poll_dialog.h"

// The read dialog: waits for a card of this installation and gives its
// member number. Blank and foreign cards are refused with a short beep.
class ReadCard : public CardPollDialog {
    Q_OBJECT

public:
    ReadCard(AppContext& context, QWidget* parent);

protected:
    QString pollCard(CardService& service) override;
};
