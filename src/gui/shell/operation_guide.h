#pragma once

#include <QDialog>
#include <QList>

#include "gui/shell/screens.h"

class AppContext;
class QCheckBox;

// "操作向导": the first settings of a new shop as a chain of steps, each
// opening the screen of its menu entry, and a picture of the checkout flow.
// Its check box is [FormAutoClose] operationguide, written back on close.
class OperationGuide : public QDialog {
    Q_OBJECT

public:
    // The steps open the screens of this list by menu caption; a step whose
    // screen is missing is disabled.
    OperationGuide(AppContext& context, QList<ScreenEntry> screens, QWidget* parent = nullptr);
    explicit OperationGuide(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

signals:
    // "&9 前台收银": the guide closes and the till is wanted.
    void frontDeskRequested();
    // A step's screen that changes members has closed.
    void memberChanged();

private:
    QWidget* buildSteps();
    QWidget* buildFlow();
    void openStep(const QString& caption);

    AppContext& m_context;
    QList<ScreenEntry> m_screens;
    QCheckBox* m_dontShow = nullptr;
};
