#pragma once

#include <QObject>
#include <QString>
#include <source_location>

// Widgets by objectName for GUI tests. A widget that is not there fails the
// test with a message naming it (and the children of that type that are
// there) instead of crashing the whole run on a null pointer.
//
//   CHILD(QLineEdit, dialog, u"userLineEdit"_s)->setText(u"admin"_s);
//
// CHILD ends the test function (or void lambda) it is used in on a miss.
// Where that cannot be done (a helper returning a value), child<W>() fails
// the test the same way and returns nullptr for the caller to check.

namespace TestChild {
void reportMissing(const QObject& parent, const QMetaObject& type, const QString& name,
                   const std::source_location& where);
}

template <typename W>
W* child(const QObject& parent, const QString& name,
         const std::source_location& where = std::source_location::current())
{
    W* found = parent.findChild<W*>(name);
    if (found == nullptr) {
        TestChild::reportMissing(parent, W::staticMetaObject, name, where);
    }
    return found;
}

template <typename W>
W* child(const QObject* parent, const QString& name,
         const std::source_location& where = std::source_location::current())
{
    return child<W>(*parent, name, where);
}

// A GNU statement expression: the one way an expression can leave the
// function it is in. GCC and Clang both have it.
#define CHILD(W, parent, name)                            \
    __extension__({                                       \
        W* corvantisChild = ::child<W>((parent), (name)); \
        if (corvantisChild == nullptr) {                  \
            return;                                       \
        }                                                 \
        corvantisChild;                                   \
    })
