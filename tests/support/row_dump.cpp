/*
 * Runs the statements in order on one query, writing each value plus a bar, and a line break after
 * each row.
 */
#include "support/row_dump.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

QString dumpRows(QSqlDatabase db, std::initializer_list<const char*> selects)
{
    QString all;
    QSqlQuery query(db);
    for (const char* select : selects) {
        if (!query.exec(QString::fromLatin1(select))) {
            // A failing statement ends the dump, discarding rows already gathered.
            return query.lastError().text();
        }
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i) {
                all += query.value(i).toString() + u'|';
            }
            all += u'\n';
        }
    }
    return all;
}
