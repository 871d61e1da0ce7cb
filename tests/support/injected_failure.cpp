/*
 * Makes a chosen table change fail on purpose by creating a BEFORE trigger, with separate SQL for
 * Postgres and for the other engine. The trigger's error text includes its name. removeFailure()
 * drops the trigger again by the same name.
 */
#include "support/injected_failure.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include "core/store/sql_engine.h"

namespace {

// On failure the driver's error is logged as a warning, and the caller gets false.
bool run(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        qWarning() << "injected failure:" << query.lastError().text();
        return false;
    }
    return true;
}

}  // namespace

bool injectFailure(QSqlDatabase db, const QString& name, const QString& event, const QString& table,
                   const QString& condition)
{
    if (!SqlDialect::isPostgres(db)) {
        // For example, name t, event INSERT and table Foo give "CREATE TRIGGER t BEFORE INSERT ON
        // Foo BEGIN ...", followed by WHEN when a condition is given. %1 appears twice in the
        // template and both places get the name.
        const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + condition;
        return run(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN "
                                      "SELECT RAISE(ABORT, 'injected %1'); END")
                           .arg(name, event, table, when));
    }
    // Postgres requires the WHEN condition in parentheses.
    const QString when =
        condition.isEmpty() ? QString() : QStringLiteral(" WHEN (") + condition + QLatin1Char(')');
    // A single shared trigger function, replaced each time, takes the trigger name as TG_ARGV[0]
    // for its message. The trigger is created only if the function was created first.
    return run(db, QStringLiteral(
                       "CREATE OR REPLACE FUNCTION corvantis_injected_failure() RETURNS trigger "
                       "LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'injected %', TG_ARGV[0]; END $$")) &&
           run(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 "
                                  "EXECUTE FUNCTION corvantis_injected_failure('%1')")
                       .arg(name, event, table, when));
}

// Postgres needs the table in DROP TRIGGER. The other engine ignores table.
bool removeFailure(QSqlDatabase db, const QString& name, const QString& table)
{
    if (!SqlDialect::isPostgres(db)) {
        return run(db, QStringLiteral("DROP TRIGGER %1").arg(name));
    }
    return run(db, QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
}
