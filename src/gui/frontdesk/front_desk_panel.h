#pragma once

#include <QWidget>

#include "core/members/member_lookup.h"
#include "gui/frontdesk/front_desk_member_group.h"

class AppContext;
class FrontDeskBasketGroup;
class FrontDeskSettlementGroup;
class FrontDeskStatusList;
struct Refusal;

// The till ("收  银  台") in the main window: the member, the basket, the
// status list and the settlement. It ties the groups together: the modes
// and what changing them clears, the lookup, settlement (F12) and count
// consumption (F6). The keys work while the panel is shown.
class FrontDeskPanel : public QWidget {
    Q_OBJECT

public:
    using Mode = FrontDeskMemberGroup::Mode;

    explicit FrontDeskPanel(AppContext& context, QWidget* parent = nullptr);

    // Refresh: the points rule and whether the totals may be edited.
    void applySettings();
    // Reads the basket afresh (showing the panel, refresh).
    void reloadBasket();
    // Leaving the program: a basket read during this run is emptied.
    void leave();

    Mode mode() const;

public slots:
    // Empties member, lookup, basket and totals; the focus goes by mode.
    void clearPanel();
    // The member screens changed members: only the member display goes.
    void clearMemberDisplay();
    // Entering the lookup field (member mode) / the barcode field.
    void focusLookup();
    void focusBarcode();
    void lookUp();
    // "读IC卡(F2)": only with a card reader configured.
    void readCard();
    // F2: the card with a reader, the lookup field without one.
    void pressF2();
    void settle();
    void startCountConsumption();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Selecting the other mode clears the panel first; the same one does nothing.
    void selectMode(Mode mode);
    Mode modeForBarcode() const;
    void showMember(const MemberRecord& member);
    void refreshMember();
    void addBarcode();
    void addProducts();
    void focusRefused(const Refusal& refusal);

    AppContext& m_context;
    FrontDeskMemberGroup* m_member = nullptr;
    FrontDeskBasketGroup* m_basket = nullptr;
    FrontDeskStatusList* m_status = nullptr;
    FrontDeskSettlementGroup* m_settlement = nullptr;
    bool m_basketLoaded = false;
};
