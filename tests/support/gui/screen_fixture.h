#pragma once

#include <QDialog>
#include <QString>
#include <QTest>
#include <memory>

#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

// One screen at a time on a temporary installation, driven by object names
// as the operator does. A test class derives from QObject first, then this.
class ScreenFixture {
protected:
    // The screen shown on m_home's context, with no box recorded yet.
    template <typename Screen>
    Screen* open()
    {
        auto* screen = new Screen(m_home->context());
        m_screen.reset(screen);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen)) {
            qWarning("screen not exposed");
        }
        MessageBox::clearShown();
        return screen;
    }
    // A member number typed into the query field and Enter pressed.
    void query(const QString& number);
    void click(const QString& name);
    // The line edit's text; "<missing>" (and a failure) when there is none.
    QString text(const QString& name);

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<QDialog> m_screen;
};
