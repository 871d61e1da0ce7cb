#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QPushButton;

// The bottom row of a one-member dialog: "自动关闭窗口" on the left, the
// dialog's one action and "返  回 (&E)" (which rejects it) on the right.
struct ActionBar {
    QHBoxLayout* layout;
    QCheckBox* autoClose;
    QPushButton* action;
    QPushButton* back;
};

// Makes the row's widgets as children of dialog; the caller places layout.
ActionBar makeActionBar(QDialog* dialog, const QString& actionText, const QString& actionName);
