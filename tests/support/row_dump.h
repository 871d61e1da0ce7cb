#pragma once

#include <QSqlDatabase>
#include <QString>
#include <initializer_list>

// Every row of every statement, as one text ("a|b|\n" per row): two dumps
// compare equal exactly when the rows read are the same. The statement's
// own error text when one fails.
QString dumpRows(QSqlDatabase db, std::initializer_list<const char*> selects);
