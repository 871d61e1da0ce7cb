#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One step of the schema: the statements that bring a database from the
// version before to `version`, and the rows that step must add. A step runs
// in one transaction together with its version row.
struct MigrationStep {
    int version = 0;
    QString script;
    bool (*addRows)(QSqlDatabase db, QString* error) = nullptr;

    // The steps of this program, oldest first.
    static QList<MigrationStep> builtIn();
};
