#pragma once

#include <QString>

// The logged-in operator, set by the login and kept for the whole run.
struct OperatorSession {
    QString LoginUser;     // written into every operator column
    QString DeptName;      // user group; selects the menu rights
    QString EmployeeName;  // shown in the status bar
};

// What Refresh reads from the configuration for the rest of the program.
struct RefreshFlags {
    bool IsICCard = false;    // a card reader is in use
    int CardUID = 4;          // UID bytes that make the member number
    QString PrintName;        // receipt printer
    bool ShowWindows = true;  // settle through the change window
    bool SpendingAmount = true;
    bool CheckoutCounter = false;
};
