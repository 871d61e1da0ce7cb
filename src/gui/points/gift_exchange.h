/*
 * Declares the gift exchange dialog. It owns a GiftExchangeService by value and a copy of the gift
 * list, whose positions match the combo box entries. m_opened guards the one-time start of the
 * panel's automatic reading on the first show.
 */
#pragma once

#include <QDialog>
#include <QList>

#include "core/points/gift_exchange_service.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct MemberRecord;

// "会员积分兑换礼品": one piece of a gift of the gift table for its points.
class GiftExchange : public QDialog {
    Q_OBJECT

public:
    explicit GiftExchange(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadGifts();
    void showGift(int index);
    void memberLoaded(const MemberRecord& member);
    void runExchange();
    void showRefusalAt(const Refusal& refusal);
    void finish();

    AppContext& m_context;
    GiftExchangeService m_service;
    QList<Gift> m_gifts;
    bool m_opened = false;

    MemberLookupPanel* m_panel;
    QComboBox* m_name;
    QLineEdit* m_pid;
    QLineEdit* m_points;
    QLineEdit* m_explanation;
    QLineEdit* m_quantity;
    QPushButton* m_exchange;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};
