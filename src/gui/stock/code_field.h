#pragma once

class QLineEdit;

// A code, barcode or pinyin filter field: blanks are dropped and a-z become
// A-Z as typed or pasted; maxLength, when given, limits its length.
void makeCodeField(QLineEdit* edit, int maxLength = -1);
