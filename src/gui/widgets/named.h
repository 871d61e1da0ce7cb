#pragma once

#include <QString>

// Gives a new widget its object name (tests find widgets by it) and hands it
// back, so a widget can be made, named and placed in one expression.
template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Object names are plain ASCII literals.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
