/*
 * Qt data-driven tests for Decimal, a number held as a mantissa of at most 38 decimal digits and a
 * count of places. Every operand goes through dec first, so each table literal is read by
 * Decimal::parse, and one that fails stops the run. The tables cover parsing, shortest and exact
 * text, the three operators with their compound forms, ordering, half-to-even rounding,
 * truncation, integer and rounded division, and doubles. Division by zero throws
 * std::domain_error. Results needing more digits than a Decimal holds throw std::overflow_error,
 * and the checked functions give an empty result instead. Rows named wide need intermediates
 * beyond 128 bits while their final result still fits.
 */
#include <QTest>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/common/decimal.h"

using namespace Qt::StringLiterals;

namespace {

// Aborts through qFatal when the literal does not parse, so a typo in a table cannot turn into a
// comparison against an empty value.
Decimal dec(const QString& text)
{
    const auto d = Decimal::parse(text);
    if (!d)
        qFatal("bad test literal %s", qPrintable(text));
    return *d;
}

// 38 nines: the largest mantissa held.
const QString Largest = QString(38, u'9');
// 90 and 10^-36: aligning 180 to it needs more than 128 bits.
const QString NinetyAndTiny = u"90."_s + QString(35, u'0') + u"1"_s;
// TinyAndNines is 180 minus NinetyAndTiny: 89 with 36 nines after the point, 38 digits, so it just
// fits.
const QString TinyAndNines = u"89."_s + QString(36, u'9');
// 4 * 10^37 and 9 * 10^37: the operands of 128-bit products that overflow.
const QString FourE37 = u"4"_s + QString(37, u'0');
// Squaring FourE37 or multiplying it by NineE37 is far past 38 digits; divided_data uses NineE37
// as a wide divisor.
const QString NineE37 = u"9"_s + QString(37, u'0');

}  // namespace

class TestDecimal : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseOr();
    void toString_data();
    void toString();
    void arithmetic_data();
    void arithmetic();
    void compare_data();
    void compare();
    void rounded_data();
    void rounded();
    void truncation_data();
    void truncation();
    void intDiv_data();
    void intDiv();
    void divided_data();
    void divided();
    void divisionByZero();
    void overflow_data();
    void overflow();
    void refused_data();
    void refused();
    void doubles();
};

void TestDecimal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("exact");

    QTest::newRow("integer") << u"12"_s << true << u"12"_s;
    QTest::newRow("one decimal") << u"12.5"_s << true << u"12.5"_s;
    // One side of the point may be empty, but not both, as the point-only row shows.
    QTest::newRow("no integer part") << u".5"_s << true << u"0.5"_s;
    QTest::newRow("trailing point") << u"5."_s << true << u"5"_s;
    QTest::newRow("negative") << u"-30"_s << true << u"-30"_s;
    QTest::newRow("plus") << u"+7.25"_s << true << u"7.25"_s;
    QTest::newRow("zero with decimals") << u"0.00"_s << true << u"0"_s;
    // Negative zero reads back as 0, with no sign.
    QTest::newRow("negative zero") << u"-0.0"_s << true << u"0"_s;
    QTest::newRow("padded") << u"007.500"_s << true << u"7.5"_s;
    QTest::newRow("small") << u"-0.00000001"_s << true << u"-0.00000001"_s;
    // 15 integer digits and 8 decimals make 23 digits, well within 38.
    QTest::newRow("money range") << u"999999999999999.99999999"_s << true
                                 << u"999999999999999.99999999"_s;
    // Leading and trailing zeros do not count against the limit: 60 of either still parse.
    QTest::newRow("many trailing zeros") << (u"1."_s + QString(60, u'0')) << true << u"1"_s;
    QTest::newRow("many leading zeros") << (QString(60, u'0') + u"3"_s) << true << u"3"_s;
    QTest::newRow("largest") << Largest << true << Largest;

    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("blank") << u" "_s << false << QString();
    QTest::newRow("leading blank") << u" 1"_s << false << QString();
    QTest::newRow("trailing blank") << u"1 "_s << false << QString();
    QTest::newRow("two points") << u"1.2.3"_s << false << QString();
    QTest::newRow("letters") << u"abc"_s << false << QString();
    QTest::newRow("trailing letter") << u"12a"_s << false << QString();
    QTest::newRow("exponent") << u"1e5"_s << false << QString();
    QTest::newRow("thousands separator") << u"1,000"_s << false << QString();
    QTest::newRow("decimal comma") << u"1,5"_s << false << QString();
    QTest::newRow("double minus") << u"--1"_s << false << QString();
    QTest::newRow("sign after digit") << u"1-"_s << false << QString();
    QTest::newRow("plus minus") << u"+-1"_s << false << QString();
    QTest::newRow("point only") << u"."_s << false << QString();
    QTest::newRow("minus only") << u"-"_s << false << QString();
    QTest::newRow("minus point") << u"-."_s << false << QString();
    QTest::newRow("full-width digits") << u"\uFF11\uFF12"_s << false << QString();
    QTest::newRow("arabic-indic digit") << u"\u0661"_s << false << QString();
    // 1 followed by 38 zeros has 39 digits, one more than Largest, and is refused.
    QTest::newRow("too many digits") << (u"1"_s + QString(38, u'0')) << false << QString();
    // This value has one significant digit but needs 41 decimal places and is still refused, so
    // places are limited on their own.
    QTest::newRow("too many decimals")
        << (u"0."_s + QString(40, u'0') + u"1"_s) << false << QString();
}

void TestDecimal::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, exact);

    const auto d = Decimal::parse(text);
    QCOMPARE(d.has_value(), ok);
    if (ok)
        QCOMPARE(d->toExactString(), exact);
}

void TestDecimal::parseOr()
{
    // parseOr returns the parsed value, or the fallback when the text does not parse: 2,5 has a
    // comma, so 9 comes back.
    QCOMPARE(Decimal::parseOr(u"2.5", Decimal::fromInt(9)), dec(u"2.5"_s));
    QCOMPARE(Decimal::parseOr(u"2,5", Decimal::fromInt(9)), Decimal::fromInt(9));
    // Empty text also gives the fallback, here a default Decimal.
    QCOMPARE(Decimal::parseOr(u"", Decimal()), Decimal());
}

void TestDecimal::toString_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    // toString drops trailing zeros and keeps at most 15 significant digits, rounding half to
    // even; toExactString keeps every digit.
    QTest::newRow("trailing zeros") << u"1.50"_s << u"1.5"_s;
    QTest::newRow("integer with zeros") << u"100.00"_s << u"100"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    QTest::newRow("negative zero") << u"-0.00"_s << u"0"_s;
    QTest::newRow("negative fraction") << u"-0.05"_s << u"-0.05"_s;
    QTest::newRow("small") << u"0.00000001"_s << u"0.00000001"_s;
    QTest::newRow("no separators") << u"1234567"_s << u"1234567"_s;
    QTest::newRow("15 digits kept") << u"1234567890.12345"_s << u"1234567890.12345"_s;
    QTest::newRow("16 digits rounded") << u"1234567890.123456"_s << u"1234567890.12346"_s;
    // The 16th digit is an exact half and the 15th digit 4 is even, so it stays; in the next row
    // the odd 5 rounds up to 6.
    QTest::newRow("half to even down") << u"0.1234567890123445"_s << u"0.123456789012344"_s;
    QTest::newRow("half to even up") << u"0.1234567890123455"_s << u"0.123456789012346"_s;
    QTest::newRow("rounding leaves zeros") << u"0.1000000000000001"_s << u"0.1"_s;
    // Rounding to 15 digits carries into a 16th digit, and the integer is still written out in
    // full, not in exponent form.
    QTest::newRow("carry into new digit") << u"999999999999999.5"_s << u"1000000000000000"_s;
    QTest::newRow("negative rounded") << u"-1234567890.123456"_s << u"-1234567890.12346"_s;
    // Digits past the 15th of an integer become zeros, so the integer keeps its length:
    // ...2345|67890 rounds to ...2346 followed by 00000.
    QTest::newRow("large integer") << u"12345678901234567890"_s << u"12345678901234600000"_s;
}

void TestDecimal::toString()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(dec(value).toString(), text);
}

void TestDecimal::arithmetic_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QChar>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");

    // 0.1 + 0.2 is exactly 0.3, unlike with doubles.
    QTest::newRow("tenths") << u"0.1"_s << QChar(u'+') << u"0.2"_s << u"0.3"_s;
    QTest::newRow("carry to integer")
        << u"999999999999999.99999999"_s << QChar(u'+') << u"0.00000001"_s << u"1000000000000000"_s;
    QTest::newRow("add negative") << u"5"_s << QChar(u'+') << u"-7.25"_s << u"-2.25"_s;
    // 1.005 - 0.005 is 1.000, written as 1 because exact text drops trailing zeros.
    QTest::newRow("sub to integer") << u"1.005"_s << QChar(u'-') << u"0.005"_s << u"1"_s;
    QTest::newRow("sub to zero") << u"3.3"_s << QChar(u'-') << u"3.30"_s << u"0"_s;
    QTest::newRow("sub negative") << u"-1.5"_s << QChar(u'-') << u"-2"_s << u"0.5"_s;
    QTest::newRow("mul decimals") << u"0.1"_s << QChar(u'*') << u"0.1"_s << u"0.01"_s;
    QTest::newRow("mul sign") << u"12.34"_s << QChar(u'*') << u"-0.5"_s << u"-6.17"_s;
    QTest::newRow("mul negatives") << u"-2.5"_s << QChar(u'*') << u"-4"_s << u"10"_s;
    QTest::newRow("mul by zero") << u"-2.5"_s << QChar(u'*') << u"0"_s << u"0"_s;
    // The exact product keeps all 10 decimals, 2 from one operand and 8 from the other.
    QTest::newRow("mul money by rate") << u"999999999999999.99"_s << QChar(u'*') << u"0.12345678"_s
                                       << u"123456779999999.9987654322"_s;

    // Intermediates wider than 128 bits whose results fit.
    QTest::newRow("add aligns wide")
        << u"180"_s << QChar(u'+') << (u"-"_s + NinetyAndTiny) << TinyAndNines;
    // Subtracting NinetyAndTiny and adding its negation must agree, both giving TinyAndNines.
    QTest::newRow("sub aligns wide") << u"180"_s << QChar(u'-') << NinetyAndTiny << TinyAndNines;
    // With the signs reversed, the same magnitude comes out negated whichever operand comes first.
    QTest::newRow("add wide, negative first")
        << u"-180"_s << QChar(u'+') << NinetyAndTiny << (u"-"_s + TinyAndNines);
    QTest::newRow("add wide, larger second")
        << NinetyAndTiny << QChar(u'+') << u"-180"_s << (u"-"_s + TinyAndNines);
    // 0.5 times FourE37 is 2 followed by 37 zeros, 38 digits, so it is accepted even though the
    // operands together have 39 digits.
    QTest::newRow("mul wide, zeros dropped")
        << u"0.5"_s << QChar(u'*') << FourE37 << (u"2"_s + QString(37, u'0'));
    // -1.2 times 5E37 is -6E37, another result that fits although the full product of the operands
    // does not.
    QTest::newRow("mul wide, negative") << u"-1.2"_s << QChar(u'*') << (u"5"_s + QString(37, u'0'))
                                        << (u"-6"_s + QString(37, u'0'));
    QTest::newRow("mul wide, both negative")
        << u"-0.25"_s << QChar(u'*') << (u"-"_s + FourE37) << (u"1"_s + QString(37, u'0'));
}

void TestDecimal::arithmetic()
{
    QFETCH(QString, a);
    QFETCH(QChar, op);
    QFETCH(QString, b);
    QFETCH(QString, result);

    Decimal got;
    // assigned applies the compound operator to the same operands; it must equal the binary
    // operator's result.
    Decimal assigned = dec(a);
    switch (op.unicode()) {
        case u'+':
            got = dec(a) + dec(b);
            assigned += dec(b);
            break;
        case u'-':
            got = dec(a) - dec(b);
            assigned -= dec(b);
            break;
        default:
            got = dec(a) * dec(b);
            assigned *= dec(b);
            break;
    }
    // Exact text is compared rather than toString, so no digit past the 15th is hidden by
    // rounding.
    QCOMPARE(got.toExactString(), result);
    QCOMPARE(assigned, got);
}

void TestDecimal::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    // Equality is by value: 1.50 and 1.5 differ only in places.
    QTest::newRow("same value other scale") << u"1.50"_s << u"1.5"_s << 0;
    QTest::newRow("zeros") << u"-0"_s << u"0.000"_s << 0;
    QTest::newRow("negative below zero") << u"-0.1"_s << u"0"_s << -1;
    // 2 is below 10 although 2 sorts after 10 as text, so ordering must be numeric.
    QTest::newRow("length is not order") << u"2"_s << u"10"_s << -1;
    // For negatives the larger magnitude is the smaller value: -2 is above -10.
    QTest::newRow("negative integers") << u"-2"_s << u"-10"_s << 1;
    QTest::newRow("fractions") << u"0.3"_s << u"0.25"_s << 1;
    QTest::newRow("negative fractions") << u"-0.3"_s << u"-0.25"_s << -1;
    QTest::newRow("fraction signs") << u"-0.5"_s << u"0.3"_s << -1;
    QTest::newRow("just below one") << u"0.9999999999"_s << u"1"_s << -1;
    // Largest against 10^-36 compares values 74 decimal orders apart, one with no places and one
    // with 36.
    QTest::newRow("huge against tiny") << Largest << (u"0."_s + QString(35, u'0') + u"1"_s) << 1;
    QTest::newRow("huge negative") << (u"-"_s + Largest) << u"-0.5"_s << -1;
}

void TestDecimal::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);

    const Decimal x = dec(a);
    const Decimal y = dec(b);
    // All six operators are checked against one expected sign, so they must agree with each other.
    QCOMPARE(x == y, order == 0);
    QCOMPARE(x != y, order != 0);
    QCOMPARE(x < y, order < 0);
    QCOMPARE(x > y, order > 0);
    QCOMPARE(x <= y, order <= 0);
    QCOMPARE(x >= y, order >= 0);
}

void TestDecimal::rounded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("result");

    // At one place the deciding digit is the 0 after 3, so the later 5 does not make a half and
    // 28.3 results.
    QTest::newRow("28.305 is no half at 1") << u"28.305"_s << 1 << u"28.3"_s;
    // Half to even: 0.25 keeps the even 2, while 0.35 goes up to the even 4.
    QTest::newRow("0.25 down to even") << u"0.25"_s << 1 << u"0.2"_s;
    QTest::newRow("0.35 up to even") << u"0.35"_s << 1 << u"0.4"_s;
    // 2.675 and 2.665 are held exactly, so they follow the even rule, unlike the same literals as
    // doubles.
    QTest::newRow("2.675 up to even") << u"2.675"_s << 2 << u"2.68"_s;
    QTest::newRow("2.665 down to even") << u"2.665"_s << 2 << u"2.66"_s;
    // Negatives round on their magnitude: -0.25 gives -0.2 and -0.35 gives -0.4.
    QTest::newRow("-0.25 to even") << u"-0.25"_s << 1 << u"-0.2"_s;
    QTest::newRow("-0.35 to even") << u"-0.35"_s << 1 << u"-0.4"_s;
    QTest::newRow("above half") << u"0.251"_s << 1 << u"0.3"_s;
    QTest::newRow("below half") << u"-0.249"_s << 1 << u"-0.2"_s;
    QTest::newRow("2.5 to 2") << u"2.5"_s << 0 << u"2"_s;
    QTest::newRow("3.5 to 4") << u"3.5"_s << 0 << u"4"_s;
    QTest::newRow("-2.5 to -2") << u"-2.5"_s << 0 << u"-2"_s;
    // At 2 places the half goes up because 9 is odd, carrying 9.99 to 10.00, written 10.
    QTest::newRow("carry") << u"9.995"_s << 2 << u"10"_s;
    QTest::newRow("to zero") << u"0.4"_s << 0 << u"0"_s;
    // -0.004 rounds to zero and loses its sign.
    QTest::newRow("negative to zero") << u"-0.004"_s << 2 << u"0"_s;
    QTest::newRow("already short") << u"1.2"_s << 5 << u"1.2"_s;
    // Negative places round left of the point: 1250 to hundreds is a half over an even 2, giving
    // 1200, and 1350 gives 1400.
    QTest::newRow("hundreds half down") << u"1250"_s << -2 << u"1200"_s;
    QTest::newRow("hundreds half up") << u"1350"_s << -2 << u"1400"_s;
    QTest::newRow("huge drop") << (u"0."_s + QString(36, u'9')) << -5 << u"0"_s;
    // 4E37 is below half of 10^38 and gives 0; 6E37 rounds up to 10^38, which refused_data expects
    // to fail.
    QTest::newRow("to 10^38") << (u"4"_s + QString(37, u'0')) << -38 << u"0"_s;
    QTest::newRow("to 10^39") << Largest << -39 << u"0"_s;
    // The extreme int values are accepted as places: INT_MIN rounds any held value to 0, and
    // INT_MAX leaves -12.5 as it is.
    QTest::newRow("coarsest places") << Largest << std::numeric_limits<int>::min() << u"0"_s;
    QTest::newRow("coarsest places, decimals")
        << (u"-0."_s + QString(35, u'0') + u"1"_s) << std::numeric_limits<int>::min() << u"0"_s;
    QTest::newRow("finest places") << u"-12.5"_s << std::numeric_limits<int>::max() << u"-12.5"_s;
}

void TestDecimal::rounded()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, result);
    QCOMPARE(dec(value).rounded(places).toExactString(), result);
}

void TestDecimal::truncation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("whole");

    QTest::newRow("positive") << u"7.9"_s << qint64(7);
    // Truncation goes toward zero: -7.9 gives -7, not -8.
    QTest::newRow("negative toward zero") << u"-7.9"_s << qint64(-7);
    QTest::newRow("below one") << u"-0.5"_s << qint64(0);
    // A fraction on a value at either qint64 limit is allowed because only the integer part must
    // fit; one past the maximum throws in doubles.
    QTest::newRow("qint64 max") << u"9223372036854775807.9"_s << std::numeric_limits<qint64>::max();
    QTest::newRow("qint64 min") << u"-9223372036854775808.9"_s
                                << std::numeric_limits<qint64>::min();
}

void TestDecimal::truncation()
{
    QFETCH(QString, value);
    QFETCH(qint64, whole);
    QCOMPARE(dec(value).truncatedToInt(), whole);
}

void TestDecimal::intDiv_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<qint64>("quotient");

    QTest::newRow("exact") << u"10"_s << u"5"_s << qint64(2);
    QTest::newRow("truncates") << u"7"_s << u"2"_s << qint64(3);
    // Both operands are cut to integers first, so 7.9 / 2.2 becomes 7 / 2 = 3.
    QTest::newRow("integer parts first") << u"7.9"_s << u"2.2"_s << qint64(3);
    // The divisor 2.5 becomes 2, giving 5, while the exact quotient would be 4.
    QTest::newRow("divisor cut before dividing") << u"10"_s << u"2.5"_s << qint64(5);
    QTest::newRow("smaller dividend") << u"1"_s << u"3"_s << qint64(0);
    // The quotient is truncated toward zero: -7 / 2 gives -3.
    QTest::newRow("negative dividend") << u"-7"_s << u"2"_s << qint64(-3);
    QTest::newRow("negative divisor") << u"7"_s << u"-2"_s << qint64(-3);
    // -7.5 / -2 becomes -7 / -2, giving 3.
    QTest::newRow("both negative") << u"-7.5"_s << u"-2"_s << qint64(3);
}

void TestDecimal::intDiv()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(qint64, quotient);
    QCOMPARE(Decimal::intDiv(dec(a), dec(b)), quotient);
}

void TestDecimal::divided_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("result");

    // divided rounds the exact quotient to the given places, half to even: 10 / 3 = 3.333... gives
    // 3.33.
    QTest::newRow("thirds") << u"10"_s << u"3"_s << 2 << u"3.33"_s;
    QTest::newRow("two thirds") << u"2"_s << u"3"_s << 2 << u"0.67"_s;
    // 1/8 = 0.125 is an exact half at two places and the even 2 stays, giving 0.12; 3/8 = 0.375
    // goes up to 0.38.
    QTest::newRow("half down to even") << u"1"_s << u"8"_s << 2 << u"0.12"_s;
    QTest::newRow("half up to even") << u"3"_s << u"8"_s << 2 << u"0.38"_s;
    QTest::newRow("negative half") << u"-1"_s << u"8"_s << 2 << u"-0.12"_s;
    QTest::newRow("negative divisor") << u"1"_s << u"-3"_s << 4 << u"-0.3333"_s;
    QTest::newRow("decimal divisor") << u"100"_s << u"0.25"_s << 0 << u"400"_s;
    QTest::newRow("decimal dividend") << u"0.001"_s << u"4"_s << 8 << u"0.00025"_s;
    // 9.9 / 3.3 is exactly 3 and is written without trailing zeros.
    QTest::newRow("exact stays exact") << u"9.9"_s << u"3.3"_s << 2 << u"3"_s;

    // Scaled operands wider than 128 bits.
    QTest::newRow("wide dividend, exact") << u"1000"_s << u"8"_s << 36 << u"125"_s;
    // The sign of either operand only flips the sign of the exact 125.
    QTest::newRow("wide dividend, negative") << u"-1000"_s << u"8"_s << 36 << u"-125"_s;
    QTest::newRow("wide dividend, negative divisor") << u"1000"_s << u"-8"_s << 36 << u"-125"_s;
    // 225E35 / 9E37 = 0.25, an exact half at one place, down to the even 0.2; 675E35 / 9E37 = 0.75
    // goes up to 0.8.
    QTest::newRow("wide, half down to even")
        << (u"225"_s + QString(35, u'0')) << NineE37 << 1 << u"0.2"_s;
    QTest::newRow("wide, half up to even")
        << (u"675"_s + QString(35, u'0')) << NineE37 << 1 << u"0.8"_s;
    QTest::newRow("wide, negative half")
        << (u"-675"_s + QString(35, u'0')) << NineE37 << 1 << u"-0.8"_s;
    // The trailing 1 makes the quotient just over 0.25, so it rounds up to 0.3.
    QTest::newRow("wide, above half")
        << (u"225"_s + QString(34, u'0') + u"1"_s) << NineE37 << 1 << u"0.3"_s;
    // The quotient has 37 integer digits, which leaves room for one decimal; at 2 places it would
    // need 39 digits, and refused_data expects that to fail.
    QTest::newRow("wide, rounded to fit") << u"12345678901234567890123456789012345678"_s << u"8"_s
                                          << 1 << u"1543209862654320986265432098626543209.8"_s;
    // 1/8 ends after 3 places, so asking for 40 or INT_MAX places still gives exactly 0.125.
    QTest::newRow("more places than held, exact") << u"1"_s << u"8"_s << 40 << u"0.125"_s;
    QTest::newRow("finest places, exact")
        << u"1"_s << u"8"_s << std::numeric_limits<int>::max() << u"0.125"_s;
    // 7/8 rounded to a multiple of 10^40 is 0.
    QTest::newRow("wide divisor, to zero") << u"7"_s << u"8"_s << -40 << u"0"_s;
    QTest::newRow("coarsest places") << Largest << (u"0."_s + QString(35, u'0') + u"1"_s)
                                     << std::numeric_limits<int>::min() << u"0"_s;
    // Largest / 10^-36 is just under 10^74: rounded to 10^75 it is 0, but rounded to 10^74 it goes
    // up to 10^74, which refused_data expects to fail.
    QTest::newRow("largest quotient, to 10^75")
        << Largest << (u"0."_s + QString(35, u'0') + u"1"_s) << -75 << u"0"_s;
}

void TestDecimal::divided()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, places);
    QFETCH(QString, result);
    QCOMPARE(Decimal::divided(dec(a), dec(b), places).toExactString(), result);
}

void TestDecimal::divisionByZero()
{
    // The divisor's integer part is what intDiv divides by.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::intDiv(dec(u"5"_s), dec(u"0.5"_s)));
    // A default-constructed Decimal as divisor throws in both intDiv and divided.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::intDiv(dec(u"5"_s), Decimal()));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::divided(dec(u"5"_s), Decimal(), 2));
}

void TestDecimal::overflow_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QChar>("op");
    QTest::addColumn<QString>("b");

    // Largest + 1 needs 39 digits.
    QTest::newRow("add past largest") << Largest << QChar(u'+') << u"1"_s;
    QTest::newRow("sub past smallest") << (u"-"_s + Largest) << QChar(u'-') << u"1"_s;
    // 10^30 + 10^-10 needs 31 integer digits and 10 decimals, 41 in all.
    QTest::newRow("add needs too many digits")
        << (u"1"_s + QString(30, u'0')) << QChar(u'+') << (u"0."_s + QString(9, u'0') + u"1"_s);
    // 10^20 times 10^20 is 10^40, a 41-digit number.
    QTest::newRow("mul large") << (u"1"_s + QString(20, u'0')) << QChar(u'*')
                               << (u"1"_s + QString(20, u'0'));
    // 10^-21 squared needs 42 decimal places.
    QTest::newRow("mul too many decimals") << (u"0."_s + QString(20, u'0') + u"1"_s) << QChar(u'*')
                                           << (u"0."_s + QString(20, u'0') + u"1"_s);
    // 180 + 10^-36 needs 3 integer digits and 36 decimals, 39 in all.
    QTest::newRow("wide sum too long")
        << u"180"_s << QChar(u'+') << (u"0."_s + QString(35, u'0') + u"1"_s);
    // Largest times 0.5 has 38 integer digits and a final .5, 39 digits.
    QTest::newRow("wide product too long") << Largest << QChar(u'*') << u"0.5"_s;
}

void TestDecimal::overflow()
{
    QFETCH(QString, a);
    QFETCH(QChar, op);
    QFETCH(QString, b);

    const Decimal x = dec(a);
    const Decimal y = dec(b);
    switch (op.unicode()) {
        case u'+':
            QVERIFY(!Decimal::checkedAdd(x, y));
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, x + y);
            break;
        case u'-':
            QVERIFY(!Decimal::checkedSub(x, y));
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, x - y);
            break;
        default:
            QVERIFY(!Decimal::checkedMul(x, y));
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, x * y);
            break;
    }
}

void TestDecimal::refused_data()
{
    // Roundings whose exact result has more digits than a Decimal holds;
    // divisor empty for rounded().
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<int>("places");

    // 6E37 rounds up to 10^38 and Largest rounded to tens also becomes 10^38; either needs 39
    // digits.
    QTest::newRow("rounded up to 10^38") << (u"6"_s + QString(37, u'0')) << QString() << -38;
    QTest::newRow("rounded up past largest") << Largest << QString() << -1;
    // 1/3 never ends, so unlike 1/8 it cannot stop early; 37 places already fail.
    QTest::newRow("third to 37 places") << u"1"_s << u"3"_s << 37;
    QTest::newRow("third to 40 places") << u"1"_s << u"3"_s << 40;
    QTest::newRow("third to finest places") << u"1"_s << u"3"_s << std::numeric_limits<int>::max();
    QTest::newRow("wide, 39 digits") << u"12345678901234567890123456789012345678"_s << u"8"_s << 2;
    QTest::newRow("largest quotient, to 10^74")
        << Largest << (u"0."_s + QString(35, u'0') + u"1"_s) << -74;
}

void TestDecimal::refused()
{
    QFETCH(QString, value);
    QFETCH(QString, divisor);
    QFETCH(int, places);

    // An empty divisor selects rounded() on the value alone; otherwise the row divides.
    if (divisor.isEmpty())
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec(value).rounded(places));
    else
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 Decimal::divided(dec(value), dec(divisor), places));
}

void TestDecimal::doubles()
{
    QCOMPARE(dec(u"0.1"_s).toDouble(), 0.1);
    QCOMPARE(dec(u"-12.5"_s).toDouble(), -12.5);
    QCOMPARE(dec(u"123456789012.34"_s).toDouble(), 123456789012.34);

    QCOMPARE(Decimal::fromDouble(0.1)->toExactString(), u"0.1"_s);
    // fromDouble keeps 15 significant digits, so the error in 0.1 + 0.2 vanishes and 1/3 stops
    // after 15 threes.
    QCOMPARE(Decimal::fromDouble(0.1 + 0.2)->toExactString(), u"0.3"_s);
    QCOMPARE(Decimal::fromDouble(1.0 / 3)->toExactString(), u"0.333333333333333"_s);
    QCOMPARE(Decimal::fromDouble(-2.5e-7)->toExactString(), u"-0.00000025"_s);
    // 1e20 is written out in full as a 21-digit integer.
    QCOMPARE(Decimal::fromDouble(1e20)->toExactString(), u"100000000000000000000"_s);
    QCOMPARE(Decimal::fromDouble(-0.0)->toExactString(), u"0"_s);
    // NaN, infinity and 1e300, which is far past 38 digits, give no value.
    QVERIFY(!Decimal::fromDouble(std::nan("")));
    QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::infinity()));
    QVERIFY(!Decimal::fromDouble(1e300));

    // 2^63 is one past the qint64 maximum, so truncatedToInt throws.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec(u"9223372036854775808"_s).truncatedToInt());
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
