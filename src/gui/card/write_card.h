#pragma once

#include "gui/card/card_poll_dialog.h"

// The claim dialog: waits for a blank card (or one of this installation),
// writes the installation tag to it and gives its member number. A foreign
// card is refused with a short beep and left as it is.
class WriteCard : public CardPollDialog {
    Q_OBJECT

public:
    WriteCard(AppContext& context, QWidget* parent);

protected:
    QString pollCard(CardService& service) override;
};
