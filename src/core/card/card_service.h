#pragma once

#include <QString>

class CardReader;

// The card functions on top of the reader: reading a card of this
// installation and claiming a card for it. Both answer the card's UID as
// upper-case hex text (the first cardUidBytes bytes, most significant
// first), or empty text when there is no acceptable card; the caller polls.
//
// Block 1 of every card of the installation holds the installation tag
// SDID; a blank card holds 16 zero bytes.
class CardService {
public:
    // reader may be null (no reader could be made): nothing is ever read.
    CardService(CardReader* reader, int cardUidBytes, QString sdid);

    // A card whose block 1 holds SDID: double beep and its UID. A blank or
    // foreign card, or one that refuses the key: short beep, empty.
    QString ReadUID();
    // A blank card or a card of this installation gets SDID in block 1
    // (short beep, its UID); a foreign card is left as it is (short beep,
    // empty). A failed write answers empty without a beep.
    QString WriteCardTag();

    // SDID as it must be to mark cards: 32 upper-case hex digits, not all
    // zero (that would make every blank card one of ours).
    static bool isValidTag(const QString& sdid);
    // The UID text of a card: its first cardUidBytes bytes (4 when not
    // positive, all it has when shorter), upper-case hex.
    static QString uidText(const QByteArray& uid, int cardUidBytes);

private:
    QString run(bool claim);

    CardReader* m_reader;
    int m_cardUidBytes;
    QString m_sdid;
};

// The member number of a card: the UID text as a hexadecimal number,
// written as an exact decimal integer without leading zeros (16909060; a
// 7-byte UID gives at most 17 digits). Characters that are not hex digits
// count as 0 but keep their place.
QString HexToDec(const QString& hex);
