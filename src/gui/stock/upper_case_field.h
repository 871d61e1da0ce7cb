#pragma once

class QLineEdit;

// The code and barcode fields: a-z become A-Z as typed or pasted, and
// blanks are dropped.
void makeUpperCaseField(QLineEdit* edit);
