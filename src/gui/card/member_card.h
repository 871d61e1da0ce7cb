#pragma once

#include <QString>
#include <optional>

class AppContext;
class QWidget;

// What the member screens call for "读IC卡(F2)" and for issuing a card:
// the member number of the card read (or claimed), or nullopt when the
// installation uses no card reader or the operator cancelled.
std::optional<QString> readMemberCard(QWidget* parent, AppContext& context);
std::optional<QString> claimMemberCard(QWidget* parent, AppContext& context);
