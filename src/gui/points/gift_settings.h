/*
 * Declares the gift settings dialog. It keeps a GiftService and the five entry fields in form
 * order. The two constants are the window heights without and with the entry panel.
 */
#pragma once

#include "core/points/gift_service.h"
#include "gui/widgets/entry_list_dialog.h"

class AppContext;
class QLineEdit;

// "礼品设置": the gifts points can be exchanged for, with their entry panel.
class PointProSet : public EntryListDialog {
    Q_OBJECT

public:
    static constexpr int ClientHeight = 375;
    static constexpr int ClientHeightWithPanel = 481;

    explicit PointProSet(AppContext& context, QWidget* parent = nullptr);

private:
    void reload() override;
    void startEntry() override;
    void addEntry() override;
    void removeEntry() override;

    GiftService m_service;
    QLineEdit* m_pid = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_points = nullptr;
    QLineEdit* m_explanation = nullptr;
};
