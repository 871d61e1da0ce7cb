/*
 * Builds the failure message for a child widget that could not be found. It names the wanted type
 * and name, the parent, and the sorted object names of the parent's children of that type. The
 * failure is then recorded at the caller's source location.
 */
#include "support/gui/child.h"

#include <QStringList>
#include <QTest>

namespace TestChild {

void reportMissing(const QObject& parent, const QMetaObject& type, const QString& name,
                   const std::source_location& where)
{
    QStringList present;
    for (const QObject* object : parent.findChildren<QObject*>()) {
        // cast() also accepts subclasses. Unnamed children are skipped, since they could not be
        // asked for by name.
        if (type.cast(object) != nullptr && !object->objectName().isEmpty()) {
            present.append(object->objectName());
        }
    }
    // Sorted, so the message does not depend on child creation order.
    present.sort();
    const QString message =
        QStringLiteral("no %1 \"%2\" in %3 \"%4\"; its %1 children: %5")
            .arg(QLatin1StringView(type.className()), name,
                 QLatin1StringView(parent.metaObject()->className()), parent.objectName(),
                 present.isEmpty() ? QStringLiteral("none") : present.join(QStringLiteral(", ")));
    // The location comes from the default argument of child<W>(), so the failure points at the
    // test line, not at this file.
    QTest::qFail(qPrintable(message), where.file_name(), static_cast<int>(where.line()));
}

}  // namespace TestChild
