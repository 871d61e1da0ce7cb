/*
 * Checks EncryptString and DecryptString, which turn a password into upper-case hex over Base64
 * text. That Base64 text is wrapped at 76 characters with CRLF and encodes zero-filled 16-byte
 * blocks enciphered from the trimmed GBK bytes. Fixed vectors pin the exact output for each key
 * size; the other tables cover refusals, lengths, padding, line breaks, and what decryption
 * tolerates or rejects. Several tests call the functions without a key, so they rely on the
 * library's defaults matching DefaultKey with key size 2, the pair the "abc" vector was made with.
 */
#include <QRegularExpression>
#include <QTest>

#include "core/shell/password_cipher.h"

using namespace Qt::StringLiterals;

namespace {

// The key that encrypted() uses unless a row names another; the "abc" vector made with it also
// deciphers through DecryptString's own defaults in decryptTolerates.
const QString DefaultKey = u"Z.Q"_s;

QString hexOf(const QByteArray& ascii)
{
    // Upper-case hex of raw bytes, the cipher's outer layer; decryptErrors uses it to wrap
    // hand-made Base64, for example four characters that give three bytes.
    return QString::fromLatin1(ascii.toHex().toUpper());
}

// The cipher with its hex layer taken off: the Base64 text with line breaks.
QByteArray base64Of(const QString& cipher)
{
    // Each pair of hex digits becomes one byte of the Base64 layer, including the CR and LF of its
    // line breaks.
    return QByteArray::fromHex(cipher.toLatin1());
}

// The cipher of a text GBK can encode; fails the test otherwise.
QString encrypted(const QString& clear, const QString& key = DefaultKey, int keySize = 2)
{
    const Result<QString> cipher = EncryptString(clear, key, keySize);
    if (!cipher) {
        // qFail records the failure at this helper but does not leave the calling test, which then
        // goes on with a null string and fails its own comparisons as well.
        QTest::qFail(qPrintable(cipher.refusal().message), __FILE__, __LINE__);
        return QString();
    }
    return *cipher;
}

}  // namespace

// Data-driven QTest slots: each X_data builds a table that QTest runs X over once per row.
class TestPasswordCipher : public QObject {
    Q_OBJECT

private slots:
    void gbkIsAvailable();
    void knownVectors_data();
    void knownVectors();
    void blankGivesEmpty_data();
    void blankGivesEmpty();
    void nullIsNotEnciphered();
    void unencodableRefused_data();
    void unencodableRefused();
    void lengths_data();
    void lengths();
    void lineBreaks_data();
    void lineBreaks();
    void roundTrip_data();
    void roundTrip();
    void decryptTolerates_data();
    void decryptTolerates();
    void decryptErrors_data();
    void decryptErrors();
};

void TestPasswordCipher::gbkIsAvailable()
{
    QVERIFY(gbkAvailable());
}

void TestPasswordCipher::knownVectors_data()
{
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<QString>("cipher");

    // Worked out independently with `openssl enc -aes-*-ecb -nopad` over the
    // zero-filled GBK bytes, then base64, then hex.
    QTest::newRow("abc") << u"abc"_s << DefaultKey << 2
                         << u"4979755932474457646279624C796C375A5653552B413D3D"_s;
    QTest::newRow("digits") << u"123456"_s << DefaultKey << 2
                            << u"39694C4A3365652F6B6E667A4C6564787558486A43673D3D"_s;
    // Leading blank and tab and a trailing CRLF give the same cipher as plain "abc", so the ends
    // are trimmed before encoding; knownVectors therefore expects clear.trimmed() back.
    QTest::newRow("trimmed first") << u" \tabc\r\n"_s << DefaultKey << 2
                                   << u"4979755932474457646279624C796C375A5653552B413D3D"_s;
    // Same text and key as the "abc" row, but rows labelled 128-bit and 192-bit use keySize 0 and
    // 1, and the size alone changes the output.
    QTest::newRow("128-bit key") << u"abc"_s << DefaultKey << 0
                                 << u"38432F6C474836454F496644334C42394C596B5179413D3D"_s;
    QTest::newRow("192-bit key") << u"abc"_s << DefaultKey << 1
                                 << u"526877764F58386C71744D4F4E52634267536A6550673D3D"_s;
    QTest::newRow("other key") << u"abc"_s << u"abcd"_s << 2
                               << u"7133444C30537555617634394D35457275574F386E673D3D"_s;
    // Two Chinese characters, two GBK bytes each, still fit one block, so the cipher has 48 hex
    // digits like the one-byte rows.
    QTest::newRow("GBK text") << u"会员"_s << DefaultKey << 2
                              << u"454D667A5268644B7A665250313633634D47565A42413D3D"_s;
    // Twenty single-byte characters need two blocks: 32 bytes give 44 Base64 characters, so 88 hex
    // digits, split over two literals.
    QTest::newRow("two blocks")
        << u"abcdefghijklmnopqrst"_s << DefaultKey << 2
        << u"6973394B696245694C5567786C415A6661356337335A444F457537624A32444277583050"
           u"6B7067707065773D"_s;
}

void TestPasswordCipher::knownVectors()
{
    QFETCH(QString, clear);
    QFETCH(QString, key);
    QFETCH(int, keySize);
    QFETCH(QString, cipher);

    // Each vector is checked both ways; decryption yields the trimmed text because trimming
    // happened before encryption.
    QCOMPARE(encrypted(clear, key, keySize), cipher);
    const Result<QString> back = DecryptString(cipher, key, keySize);
    QVERIFY(back.ok());
    QCOMPARE(*back, clear.trimmed());
}

void TestPasswordCipher::blankGivesEmpty_data()
{
    QTest::addColumn<QString>("clear");
    QTest::newRow("empty") << u""_s;
    QTest::newRow("blanks") << u"   "_s;
    // U+0001 is not whitespace to QString::trimmed, yet this row still expects an empty cipher, so
    // control characters at the ends count as blank too.
    QTest::newRow("controls") << u"\t\r\n\u0001 "_s;
}

void TestPasswordCipher::blankGivesEmpty()
{
    QFETCH(QString, clear);
    const Result<QString> cipher = EncryptString(clear);
    QVERIFY(cipher.ok());
    // Comparing with QString() passes for any empty string; the isNull check below is what tells
    // empty from null.
    QCOMPARE(*cipher, QString());
    // A null text would be bound as NULL, which is not an empty password.
    QVERIFY(!cipher->isNull());
    // An empty cipher deciphers to an empty, non-null password rather than a size error.
    const Result<QString> back = DecryptString(u""_s);
    QVERIFY(back.ok());
    QCOMPARE(*back, QString());
    QVERIFY(!back->isNull());
}

void TestPasswordCipher::nullIsNotEnciphered()
{
    // Unlike the empty rows above, a null QString is an error and must carry a message.
    const Result<QString> cipher = EncryptString(QString());
    QVERIFY(cipher.isError());
    QVERIFY(!cipher.refusal().message.isEmpty());
}

void TestPasswordCipher::unencodableRefused_data()
{
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("character");

    // The emoji is a surrogate pair; the expected message names the whole character, both UTF-16
    // units.
    QTest::newRow("emoji") << u"ab\U0001F600c"_s << u"\U0001F600"_s;
    QTest::newRow("Hangul") << u"\uD55C"_s << u"\uD55C"_s;
    QTest::newRow("after GBK text") << u"会员\u00FF"_s << u"\u00FF"_s;
    // The blanks are trimmed and both U+0E01 and U+D55C are unencodable; only the first one found
    // is named.
    QTest::newRow("first of two") << u" x\u0E01\uD55C "_s << u"\u0E01"_s;
}

void TestPasswordCipher::unencodableRefused()
{
    QFETCH(QString, clear);
    QFETCH(QString, character);

    // Written as "?" it would match every other password with a "?" there.
    const Result<QString> cipher = EncryptString(clear);
    QVERIFY(cipher.isRefused());
    QCOMPARE(cipher.refusal().message, u"密码不能含有字符“%1”，请换用其他字符"_s.arg(character));
}

void TestPasswordCipher::lengths_data()
{
    QTest::addColumn<QString>("clear");
    QTest::addColumn<int>("hexDigits");
    QTest::addColumn<int>("fill");

    // 16 bytes are 24 Base64 characters ending "==", 32 bytes are 44 ending "=".
    QTest::newRow("1 byte") << u"x"_s << 48 << 2;
    // Exactly 16 bytes stay one block: zero filling adds no extra block for a full one.
    QTest::newRow("16 bytes, no extra block") << QString(16, u'x') << 48 << 2;
    // One byte over a block spills into a second: 32 bytes, 44 Base64 characters, 88 hex digits.
    QTest::newRow("17 bytes") << QString(17, u'x') << 88 << 1;
    // U+4F1A takes two GBK bytes, so eight of them fill one block and nine spill into two.
    QTest::newRow("8 GBK characters are 16 bytes") << QString(8, QChar(0x4F1A)) << 48 << 2;
    QTest::newRow("9 GBK characters are 18 bytes") << QString(9, QChar(0x4F1A)) << 88 << 1;
    // 48 bytes are three blocks, and 48 divides by 3, so Base64 needs no "=": 64 characters, 128
    // hex digits.
    QTest::newRow("48 bytes") << QString(48, u'x') << 128 << 0;
}

void TestPasswordCipher::lengths()
{
    QFETCH(QString, clear);
    QFETCH(int, hexDigits);
    QFETCH(int, fill);

    const QString cipher = encrypted(clear);
    QCOMPARE(cipher.size(), hexDigits);
    // Anchored, so lower-case digits or any other character fail the match; static, so it is
    // compiled once.
    static const QRegularExpression upperHex(u"^[0-9A-F]+$"_s);
    QVERIFY(upperHex.match(cipher).hasMatch());
    const QByteArray base64 = base64Of(cipher);
    QCOMPARE(base64.size(), hexDigits / 2);
    const QByteArray ending = QByteArray(fill, '=');
    QVERIFY(base64.endsWith(ending));
    // For fill 0 endsWith of an empty array always holds, so this count is the real check there,
    // and in the other rows it rules out "=" anywhere but the end.
    QCOMPARE(base64.count('='), fill);
}

void TestPasswordCipher::lineBreaks_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("base64Chars");

    QTest::newRow("one line") << 48 << 64;
    // 60 bytes fill four blocks, 64 bytes, which Base64 writes as 88 characters, just over one
    // 76-character line.
    QTest::newRow("just over a line") << 60 << 88;
    QTest::newRow("several lines") << 200 << 280;
    // 912 bytes are exactly 16 lines: no break after the last one.
    QTest::newRow("whole lines") << 912 << 1216;
}

void TestPasswordCipher::lineBreaks()
{
    QFETCH(int, bytes);
    QFETCH(int, base64Chars);

    QString clear;
    // Cycles through the 90 characters from '!' to 'z', each one GBK byte and none blank, so
    // trimming changes nothing and the byte count equals the row's bytes.
    for (int i = 0; i < bytes; ++i)
        clear.append(QChar(u'!' + i % 90));
    const QString cipher = encrypted(clear);
    const QByteArray wrapped = base64Of(cipher);

    // A break follows each full 76-character line except the last: 1216 characters are 16 lines,
    // (1216 - 1) / 76 = 15 breaks; 88 give 1, 64 give none.
    const int breaks = (base64Chars - 1) / 76;
    QCOMPARE(wrapped.size(), base64Chars + 2 * breaks);
    for (int line = 1; line <= breaks; ++line) {
        // Break n comes after n lines and the n - 1 earlier CRLFs: the second starts at 2 * 76 + 2
        // = 154.
        const int at = line * 76 + (line - 1) * 2;
        QCOMPARE(wrapped.mid(at, 2), QByteArray("\r\n"));
        // In the hex string each byte takes two digits, so the same break sits at twice the
        // offset, as "0D0A".
        QCOMPARE(cipher.mid(at * 2, 4), u"0D0A"_s);
    }
    QCOMPARE(wrapped.count('\n'), breaks);
    QVERIFY(!wrapped.endsWith('\n'));

    const Result<QString> back = DecryptString(cipher);
    QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.refusal().message));
    // Decrypting the wrapped text must drop the breaks and give the text back whole.
    QCOMPARE(*back, clear);
}

void TestPasswordCipher::roundTrip_data()
{
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("keySize");

    QTest::newRow("Chinese") << u"会员卡务中心"_s << DefaultKey << 2;
    QTest::newRow("mixed") << u"密码Ab12!@#"_s << DefaultKey << 2;
    // Blanks inside the text survive; only the ends are trimmed.
    QTest::newRow("inner blanks kept") << u"a b  c"_s << DefaultKey << 2;
    QTest::newRow("128-bit key") << u"管理员888"_s << DefaultKey << 0;
    QTest::newRow("192-bit key") << u"管理员888"_s << DefaultKey << 1;
    // The row name speaks of cutting; the test itself shows only that a 40-character key enciphers
    // and deciphers consistently.
    QTest::newRow("long key is cut") << u"secret"_s << QString(40, u'k') << 0;
    QTest::newRow("Chinese key") << u"secret"_s << u"钥匙"_s << 2;
    // A null key still works both ways.
    QTest::newRow("empty key") << u"secret"_s << QString() << 2;
}

void TestPasswordCipher::roundTrip()
{
    QFETCH(QString, clear);
    QFETCH(QString, key);
    QFETCH(int, keySize);

    const QString cipher = encrypted(clear, key, keySize);
    // None of these texts is blank, so an empty cipher would mean the text was lost.
    QVERIFY(!cipher.isEmpty());
    const Result<QString> back = DecryptString(cipher, key, keySize);
    QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.refusal().message));
    QCOMPARE(*back, clear);
}

void TestPasswordCipher::decryptTolerates_data()
{
    QTest::addColumn<QString>("cipher");

    const QString abc = u"4979755932474457646279624C796C375A5653552B413D3D"_s;
    // The hex layer is read case-insensitively.
    QTest::newRow("lower-case hex") << abc.toLower();
    QTest::newRow("trailing line break") << abc + u"0D0A"_s;
    // Sixteen hex digits are eight Base64 characters, so the CRLF falls between whole bytes of the
    // Base64 text.
    QTest::newRow("break mid-text") << abc.left(16) + u"0D0A"_s + abc.mid(16);
    // Hex 20 and 09 are a space and a tab in the Base64 layer, before and after the text; they are
    // skipped like line breaks.
    QTest::newRow("blanks") << u"20"_s + abc + u"2009"_s;
}

void TestPasswordCipher::decryptTolerates()
{
    QFETCH(QString, cipher);
    const Result<QString> back = DecryptString(cipher);
    QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.refusal().message));
    QCOMPARE(*back, u"abc"_s);
}

void TestPasswordCipher::decryptErrors_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("error");

    const QString wrongSize = u"密文流与加密时的流,大小不对"_s;
    // Three bytes are no whole 16-byte block, so the size check refuses them with this message.
    QTest::newRow("3 bytes") << hexOf("QUJD") << wrongSize;
    // Seventeen bytes, one over a block, get the same size refusal.
    QTest::newRow("17 bytes") << hexOf(QByteArray(17, 'x').toBase64()) << wrongSize;
    // An odd digit count and a non-hex digit must fail with some message, whose wording is not
    // fixed, so the expected error is left empty.
    QTest::newRow("odd hex count") << u"497"_s << QString();
    QTest::newRow("not hex") << u"4G"_s << QString();
    // "*" is outside the Base64 alphabet.
    QTest::newRow("not base64") << hexOf("QU*D") << QString();
    // Deciphers to "ab" FF FE and zeros: no GBK text (another key, or damage).
    QTest::newRow("not GBK") << u"6C627366395039646562616B35497237444D2F4A31673D3D"_s
                             << u"密文无法解密"_s;
}

void TestPasswordCipher::decryptErrors()
{
    QFETCH(QString, cipher);
    QFETCH(QString, error);

    const Result<QString> back = DecryptString(cipher);
    QVERIFY(back.isError());
    QVERIFY(!back.refusal().message.isEmpty());
    // Rows with an empty error only require that a message exists.
    if (!error.isEmpty())
        QCOMPARE(back.refusal().message, error);
}

QTEST_GUILESS_MAIN(TestPasswordCipher)
#include "tst_password_cipher.moc"
