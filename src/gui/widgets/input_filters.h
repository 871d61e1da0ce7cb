#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Keeps an amount field to what MxFormatKeyPress allows. Typed keys are judged
// by the rule itself (against the whole text, not the caret). Anything else
// that inserts text - paste, drop, input method - is judged as if its
// characters had been typed one by one, and refused whole if any would be.
// Deleting is always allowed, so a value set by code that breaks the rule can
// still be corrected. setText() is not filtered.
class AmountFilter : public QValidator {
    Q_OBJECT

public:
    // Till money fields add one rule to MxFormatKeyPress: while the field
    // holds exactly "0", only "." may be typed (backspace always works),
    // unless the "0" is selected and so typed over.
    enum class Zero { Free, TakesOnlyPoint };

    AmountFilter(QLineEdit* edit, int decimals, Zero zero = Zero::Free);

    int decimals() const { return m_decimals; }
    State validate(QString& input, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    int m_decimals;
    Zero m_zero;
    QString m_accepted;  // the edit's text as of its last change
};

// Installs an AmountFilter owned by the edit (as its event filter and its
// validator) and returns it. decimals <= 0: any number of decimals.
AmountFilter* installAmountFilter(QLineEdit* edit, int decimals,
                                  AmountFilter::Zero zero = AmountFilter::Zero::Free);

// Member numbers: spaces are dropped and a-z become A-Z, both as typed and in
// pasted text. At most 18 characters.
class MemberNumberFilter : public QValidator {
    Q_OBJECT

public:
    static constexpr int MaxLength = 18;

    explicit MemberNumberFilter(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
};

MemberNumberFilter* installMemberNumberFilter(QLineEdit* edit);
