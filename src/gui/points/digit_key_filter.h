#pragma once

#include <QObject>

class QLineEdit;

// The points fields take digits and backspace only: blanks and anything
// else are dropped as typed and refused when pasted. With DropsLeadingZero a
// "0" typed into an empty field is dropped too.
class DigitKeyFilter : public QObject {
    Q_OBJECT

public:
    enum class Zero { Allowed, DropsLeadingZero };

    DigitKeyFilter(QLineEdit* edit, int maxLength, Zero zero);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    Zero m_zero;
};

// Installs a filter owned by the edit and returns it.
DigitKeyFilter* installDigitKeyFilter(QLineEdit* edit, int maxLength,
                                      DigitKeyFilter::Zero zero = DigitKeyFilter::Zero::Allowed);
