#pragma once

class QLineEdit;

// A code or barcode field: blanks are dropped and a-z become A-Z as typed or
// pasted, up to maxLength characters.
void makeCodeField(QLineEdit* edit, int maxLength);
