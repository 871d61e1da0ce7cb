#pragma once

#include <QSqlDatabase>

// The rows a new database starts with: the admin user, the dictionary
// categories and their basic entries, the root product category, the shop's
// own row, the menu rights of the offered user groups and the installation
// tag, made with the database so that it exists as long as the file does.
bool insertSeedRows(QSqlDatabase db, QString* error);

// A fresh installation tag SDID: 32 upper-case hex digits, not all zero.
QString newInstallationTag();
