/*
 * Issues a new member card. check validates the form in screen order and returns a refusal
 * carrying the Field to focus. issue runs check again inside a transaction, then writes the member
 * row, a history row and, for a fee above zero, a Deposit row, and builds the receipt and SMS
 * data. Store errors inside issue are reported as issueFailed, while field refusals reach the
 * caller unchanged.
 */
#include "core/members/card_issue_service.h"

#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/members/member_photo.h"
#include "core/shell/password_cipher.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = CardIssueService::Field;

// An empty or blank password is no password; the cipher is not asked (it
// refuses a null text, which an untouched field may give).
Result<QString> cipherOf(const QString& password)
{
    if (password.trimmed().isEmpty()) {
        // The empty text stands for no password, and issue reads an empty cipher as no password
        // entered.
        return QStringLiteral("");
    }
    return EncryptString(password);
}

int dayNumber(QDate date)
{
    // Encodes a date as yyyymmdd so that dates compare as plain integers; the 5th of March, for
    // example, adds 305 to year*10000.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

}  // namespace

const QStringList& CardIssueService::cardTypes()
{
    // The only card types check accepts.
    static const QStringList types{QStringLiteral("储值/折扣/计次卡"),
                                   QStringLiteral("储值/折扣卡"), QStringLiteral("计次卡")};
    return types;
}

QString CardIssueService::normalizedMemberNo(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Drops every whitespace character and upper-cases only ASCII a–z, so " ab 12 " becomes
    // "AB12", and other letters pass unchanged. check, checkStored and issue all work on this
    // normalised number.
    for (const QChar c : text) {
        if (c.isSpace()) {
            continue;
        }
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            result.append(QChar(c.unicode() - u'a' + u'A'));
        } else {
            result.append(c);
        }
    }
    return result;
}

std::optional<Decimal> CardIssueService::cardFee(const QString& text)
{
    QString trimmed = text.trimmed();
    // The filter lets "5." through while it is typed.
    if (trimmed.endsWith(QLatin1Char('.'))) {
        trimmed.chop(1);
    }
    // An empty fee counts as zero, not as an error; both "" and "." give 0.
    if (trimmed.isEmpty()) {
        return Decimal();
    }
    const std::optional<Decimal> fee = Decimal::parse(trimmed);
    // A fee that cannot be read, or a negative one, gives nullopt, which check refuses.
    if (!fee || fee->isNegative()) {
        return std::nullopt;
    }
    return fee;
}

CardIssueService::CardIssueService(QSqlDatabase db, const Clock& clock, QString loginUser)
    : m_db(std::move(db)), m_clock(clock), m_loginUser(std::move(loginUser))
{
}

Result<QList<CardIssueLevel>> CardIssueService::levels() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Newest level first, the same order issue relies on when level names repeat.
    if (!query.exec(
            QStringLiteral("SELECT MLevel, Discount FROM MembershipLevel ORDER BY ID DESC"))) {
        return Refusal::error(query.lastError().text());
    }
    QList<CardIssueLevel> levels;
    while (query.next()) {
        levels.append({query.value(0).toString(), query.value(1).toString()});
    }
    return levels;
}

Result<> CardIssueService::check(const CardIssueInput& input) const
{
    const QString memberNo = normalizedMemberNo(input.memberNo);
    if (memberNo.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请先输入会员卡编号."), Field::MemberNo);
    }
    // Only a blank name is refused; the name is stored as typed, without trimming.
    if (input.name.trimmed().isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请先输入会员姓名."), Field::Name);
    }
    if (input.sex != QStringLiteral("男") && input.sex != QStringLiteral("女")) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择会员性别."), Field::Sex);
    }
    if (input.level.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择会员级别."), Field::Level);
    }
    // A card valid until today is refused as well: it would expire at once.
    const QDate today = m_clock.now().date();
    // An invalid date is refused as well. Equal day numbers are refused, and a validity one day
    // later passes.
    if (!input.validUntil.isValid() || dayNumber(today) >= dayNumber(input.validUntil)) {
        return Refusal::refused(QStringLiteral("对不起, 会员有效日期小于当前日期."),
                                Field::ValidUntil);
    }
    // The store is asked before the remaining field checks, so a duplicate number or phone is
    // reported before a bad card type or fee.
    if (const Result<> stored = checkStored(memberNo, input.phone); !stored) {
        return stored;
    }
    if (!cardTypes().contains(input.cardType)) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择卡片类型."), Field::CardType);
    }
    // The fee must be readable, not negative, and convertible to fen once rounded to two places;
    // issue stores that same rounded value.
    if (const std::optional<Decimal> fee = cardFee(input.cardFeeText);
        !fee || !Money::toFen(fee->rounded(2))) {
        return Refusal::refused(QStringLiteral("对不起, 开卡费用必须是有效的金额."),
                                Field::CardFee);
    }
    // A cipher failure keeps its own message but moves the focus to the password field.
    if (const Result<QString> cipher = cipherOf(input.password); !cipher) {
        Refusal refusal = cipher.refusal();
        refusal.focus = int(Field::Password);
        return refusal;
    }
    // An empty photo means none; a non-empty one must decode as an image.
    if (!input.photo.isEmpty() && QImage::fromData(input.photo).isNull()) {
        return Refusal::refused(MemberPhoto::notAnImage(), Field::Photo);
    }
    return {};
}

Result<> CardIssueService::checkStored(const QString& memberNo, const QString& phone) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ?"));
    query.addBindValue(memberNo);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (query.next()) {
        return Refusal::refused(QStringLiteral("请注意: 会员 %1 已存在!").arg(memberNo),
                                Field::MemberNo);
    }
    // A phone is compared only when one is given, so members without a phone never clash.
    if (phone.isEmpty()) {
        return {};
    }
    query.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE TEL1 = ?"));
    query.addBindValue(phone);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (query.next()) {
        return Refusal::refused(
            QStringLiteral("请注意! 电话号码: %1 已被使用, 请重新输入!").arg(phone), Field::Phone);
    }
    return {};
}

Result<CardIssueOutcome> CardIssueService::issue(const CardIssueInput& input)
{
    // Every write below happens inside this transaction and is kept only by the commit at the end.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(issueFailed());
    }
    // Checked again under the write lock: another till may have issued the
    // same number or phone since the screen asked its question.
    if (const Result<> checked = check(input); !checked) {
        // Store errors become the generic issueFailed text; field refusals, such as a duplicate
        // number, keep their message and focus.
        return checked.refusal().isError() ? Refusal::error(issueFailed()) : checked.refusal();
    }
    const QString memberNo = normalizedMemberNo(input.memberNo);
    // The discount as stored now, not as the screen's list showed it. Level
    // names are not unique; the newest level of the name is the one listed
    // first.
    QSqlQuery level(m_db);
    level.prepare(QStringLiteral(
        "SELECT Discount FROM MembershipLevel WHERE MLevel = ? ORDER BY ID DESC LIMIT 1"));
    level.addBindValue(input.level);
    if (!level.exec()) {
        return Refusal::error(issueFailed());
    }
    // The level may have been removed since the screen listed it, and that is reported as a level
    // refusal, not as a store error.
    if (!level.next()) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择会员级别."), Field::Level);
    }
    const QString discount = level.value(0).toString();
    const QString cipher = cipherOf(input.password).valueOr(QStringLiteral(""));
    // check has already accepted this fee text, and rounding to two places gives the same value it
    // converted to fen.
    const Decimal fee = cardFee(input.cardFeeText).value_or(Decimal()).rounded(2);

    // The writes run in order and stop at the first failure. The fee row is written only for a fee
    // above zero, so a blank or 0 fee leaves Deposit untouched.
    if (!insertMember(input, memberNo, cipher, discount) || !insertHistory(memberNo) ||
        (fee > Decimal() && !insertFee(memberNo, fee)) || !transaction.commit()) {
        return Refusal::error(issueFailed());
    }

    CardIssueOutcome outcome;
    outcome.message = succeeded();
    outcome.memberNo = memberNo;
    outcome.cardFee = fee;
    // The receipt and the SMS show the fee as typed (trimmed), or "0" when it is blank, while
    // cardFee holds the rounded amount. For example, "5." is shown as "5." but stored as 5.
    const QString feeText =
        input.cardFeeText.trimmed().isEmpty() ? QStringLiteral("0") : input.cardFeeText.trimmed();
    outcome.receipt.memberNo = memberNo;
    outcome.receipt.name = input.name;
    outcome.receipt.cardType = input.cardType;
    outcome.receipt.level = input.level;
    // A blank password gives an empty cipher, so passwordEntered is false.
    outcome.receipt.passwordEntered = !cipher.isEmpty();
    outcome.receipt.activation = m_clock.now().date();
    outcome.receipt.validUntil = input.validUntil;
    outcome.receipt.cardFee = feeText;
    outcome.sms.phone = input.phone;
    outcome.sms.memberNo = memberNo;
    outcome.sms.memberName = input.name;
    outcome.sms.amount = feeText;
    return outcome;
}

Result<> CardIssueService::insertMember(const CardIssueInput& input, const QString& memberNo,
                                        const QString& cipher, const QString& discount) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "INSERT INTO CustomerInfo (CardsName1, pass1, CardsType1, Levels, CName1, sex1, "
        "Birthday1, IDNumber1, TEL1, Email1, Add1, Balance, Budget1, Discount, Points1, "
        "ActivationDate1, Validity1, Operator1, Description1, MPhoto) "
        "VALUES (:no, :pass, :type, :level, :name, :sex, :birthday, :id, :tel, :email, :address, "
        ":balance, 0, :discount, 0, :activation, :validity, :operator, :remark, :photo)"));
    query.bindValue(QStringLiteral(":no"), memberNo);
    query.bindValue(QStringLiteral(":pass"), cipher);
    query.bindValue(QStringLiteral(":type"), input.cardType);
    query.bindValue(QStringLiteral(":level"), input.level);
    query.bindValue(QStringLiteral(":name"), input.name);
    query.bindValue(QStringLiteral(":sex"), input.sex);
    // An invalid birthday is stored as an empty text.
    query.bindValue(QStringLiteral(":birthday"), input.birthday.isValid()
                                                     ? DateTexts::dateText(input.birthday)
                                                     : QStringLiteral(""));
    query.bindValue(QStringLiteral(":id"), input.idNumber);
    query.bindValue(QStringLiteral(":tel"), input.phone);
    query.bindValue(QStringLiteral(":email"), input.email);
    query.bindValue(QStringLiteral(":address"), input.address);
    // The opening balance goes through the same money conversion as other amounts, while Budget1
    // and Points1 are a literal 0 in the statement.
    const Result<QVariant> zero = Money::toColumn(Decimal());
    if (!zero) {
        return zero.refusal();
    }
    query.bindValue(QStringLiteral(":balance"), *zero);
    query.bindValue(QStringLiteral(":discount"), discount);
    query.bindValue(QStringLiteral(":activation"), DateTexts::dateText(m_clock.now().date()));
    query.bindValue(QStringLiteral(":validity"), DateTexts::dateText(input.validUntil));
    query.bindValue(QStringLiteral(":operator"), m_loginUser);
    query.bindValue(QStringLiteral(":remark"), input.remark);
    // A missing photo is bound as a null of byte-array type, not as an empty value.
    query.bindValue(QStringLiteral(":photo"), input.photo.isEmpty()
                                                  ? QVariant(QMetaType::fromType<QByteArray>())
                                                  : QVariant(input.photo));
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}

Result<> CardIssueService::insertHistory(const QString& memberNo) const
{
    // One clock reading gives both the date and the date-and-time columns, so the two cannot fall
    // on different days.
    const QDateTime now = m_clock.now();
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, Operator, "
                       "ADDDate, Datetimes) VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(memberNo);
    query.addBindValue(QStringLiteral("发卡"));
    query.addBindValue(m_loginUser);
    query.addBindValue(DateTexts::dateText(now.date()));
    query.addBindValue(DateTexts::dateTimeText(now));
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}

// The fee is money taken at the till but never credited to the card: Cash
// holds it (the shift handover counts it as cash income), AmountCash is 0
// (the balance did not grow). The deposit list shows no column of its own
// for a label, and SerialNO must stay the bare time stamp the handover
// compares, so the label goes into the one free text column it shows, the
// operator: "开卡费用(admin)". A row with AmountCash 0 and that operator
// text cannot pass for a deposit.
Result<> CardIssueService::insertFee(const QString& memberNo, const Decimal& fee) const
{
    const Result<QVariant> cash = Money::toColumn(fee);
    const Result<QVariant> credited = Money::toColumn(Decimal());
    if (!cash || !credited) {
        return Refusal::error(issueFailed());
    }
    const QDateTime now = m_clock.now();
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, "
                       "Operator, querydate, adddatetime, TillName) "
                       "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"));
    // ShiftTotals compares this bare stamp with the shift window and filters by TillName, which
    // places the fee in this till's current shift.
    query.addBindValue(DateTexts::timeStamp(now));
    query.addBindValue(memberNo);
    query.addBindValue(*cash);
    query.addBindValue(*credited);
    query.addBindValue(QStringLiteral("%1(%2)").arg(cardFeeLabel(), m_loginUser));
    query.addBindValue(DateTexts::dateText(now.date()));
    query.addBindValue(DateTexts::dateTimeText(now));
    query.addBindValue(Database::tillName(m_db));
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}
