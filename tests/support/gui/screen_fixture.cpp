/*
 * Drives the current fixture screen by object name: typing a number and pressing Enter, clicking
 * buttons, and reading line edits. A missing widget fails the test.
 */
#include "support/gui/screen_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include "support/gui/child.h"

void ScreenFixture::query(const QString& number)
{
    // CHILD returns from this function after failing the test, so no action runs on a missing
    // field.
    auto* edit = CHILD(QLineEdit, m_screen.get(), QStringLiteral("numberLineEdit"));
    edit->setFocus();
    edit->setText(number);
    // Enter is pressed as a real key, so the query runs the way the operator triggers it.
    QTest::keyClick(edit, Qt::Key_Return);
}

void ScreenFixture::click(const QString& name)
{
    CHILD(QPushButton, m_screen.get(), name)->click();
}

QString ScreenFixture::text(const QString& name)
{
    // child<>() is used here instead of CHILD, because this function must return a value.
    auto* edit = child<QLineEdit>(m_screen.get(), name);
    return edit == nullptr ? QStringLiteral("<missing>") : edit->text();
}
