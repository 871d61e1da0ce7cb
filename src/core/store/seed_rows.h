#pragma once

#include <QSqlDatabase>

// The rows a new database starts with: the admin user, the dictionary
// categories and their basic entries, the root product category, the shop's
// own row and the menu rights of the offered user groups.
bool insertSeedRows(QSqlDatabase db, QString* error);
