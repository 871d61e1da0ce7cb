#pragma once

#include <QString>
#include <QStringList>

// Takes --operator USER out of args (the first one); the operator is "admin"
// when it is not given. False when it has no value. Other words stay put for
// the command to count.
bool takeCliOperator(QStringList& args, QString& operatorName);
