#pragma once

#include <QStringList>

// A schema script cut into its statements at the semicolons that end them:
// not those inside quotes or comments, nor those inside the BEGIN ... END
// body of a CREATE TRIGGER (where CASE ... END may nest). Comments are kept
// inside the statements they stand in; a script of only comments gives none.
namespace SqlScript {

QStringList statements(const QString& script);

}  // namespace SqlScript
