/*
 * Keeps the MembershipLevel table and the discount copy held on each member row. Levels are read
 * in ID order, the three screen fields are normalized and checked by checkFields, and add, save
 * and remove each run inside a Transaction and return on the first failing query, before the
 * commit is reached. A save writes the new rate to the level and to every CustomerInfo row whose
 * Levels equals the level's stored name. Refusals name a Field so the screen can point at the
 * input; store errors append the driver's error text to a fixed message.
 */
#include "core/members/member_level_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/store/database.h"

namespace {

using Field = MemberLevelService::Field;

const QString InputError = QStringLiteral("输入错误!");
const QString CodeTaken = QStringLiteral("会员编码已存在, 请重新输入!");
const QString Added = QStringLiteral("添加成功!");
const QString AddFailed = QStringLiteral("添加失败");
const QString Saved = QStringLiteral("保存成功!");
const QString SaveFailed = QStringLiteral("保存失败");
const QString LastLevel = QStringLiteral("对不起, 最后一条记录不允许删除!");
const QString LevelInUse = QStringLiteral("对不起, 本会员卡名称已被使用, 不允许删除!");
const QString RemoveFailed = QStringLiteral("对不起, 会员卡名称删除失败!");
const QString NoSuchLevel = QStringLiteral("对不起, 该会员卡编码不存在!");

// Built as an error, not a refused input: the fixed message, a newline, then the driver's last
// error text.
Refusal storeError(const QString& message, const QSqlQuery& query)
{
    return Refusal::error(message + QStringLiteral("\n") + query.lastError().text());
}

// Only U+0020 is removed; tabs and other blank characters stay in the text.
QString withoutSpaces(const QString& text)
{
    QString kept = text;
    kept.remove(QLatin1Char(' '));
    return kept;
}

}  // namespace

MemberLevelService::MemberLevelService(QSqlDatabase db) : m_db(std::move(db)) {}

// Only ASCII a to z are raised, by code arithmetic, so other letters keep their case: "ab 1c"
// becomes "AB1C".
QString MemberLevelService::normalizeCode(const QString& text)
{
    QString code = withoutSpaces(text);
    for (QChar& c : code) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return code;
}

QString MemberLevelService::normalizeName(const QString& text)
{
    return withoutSpaces(text);
}

std::optional<Decimal> MemberLevelService::readDiscount(const QString& text)
{
    QString number = text.trimmed();
    // Without this test a lone "." would become "0." after the prefix rule and then "0" after the
    // chop, and it would be read as zero instead of as no number.
    if (number == QLatin1String(".")) {
        return std::nullopt;
    }
    // The key filter lets "." lead and end a text; the platform read "0.5"
    // for ".5" and 1 for "1.", but nothing for a lone ".".
    if (number.startsWith(QLatin1Char('.'))) {
        number.prepend(QLatin1Char('0'));
    }
    if (number.endsWith(QLatin1Char('.'))) {
        number.chop(1);
    }
    // By this point ".5" reaches the parser as "0.5" and "1." as "1".
    return Decimal::parse(number);
}

QString MemberLevelService::discountText(const Decimal& discount)
{
    return discount.toString();
}

QString MemberLevelService::removeQuestion(const QString& name)
{
    return QStringLiteral("正在删除会员卡名称：'") + name + QStringLiteral("', 是否继续?");
}

QString MemberLevelService::removeQuestionTitle()
{
    return QStringLiteral("删除确认");
}

// The order text is appended to the SQL unquoted; the two callers pass only "ASC" or "DESC".
Result<QList<MemberLevel>> MemberLevelService::read(const QString& order) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ID, CardCode, MLevel, Discount FROM MembershipLevel "
                                   "ORDER BY ID ") +
                    order)) {
        return storeError(QStringLiteral("对不起, 会员等级读取失败!"), query);
    }
    QList<MemberLevel> levels;
    while (query.next()) {
        // A single stored Discount that does not parse fails the whole list, and the message names
        // that row's CardCode and the stored text.
        const std::optional<Decimal> discount = Decimal::parse(query.value(3).toString());
        if (!discount) {
            return Refusal::error(QStringLiteral("会员等级 '%1' 的折扣不是数字: %2")
                                      .arg(query.value(1).toString(), query.value(3).toString()));
        }
        levels.append({query.value(0).toLongLong(), query.value(1).toString(),
                       query.value(2).toString(), *discount});
    }
    return levels;
}

Result<QList<MemberLevel>> MemberLevelService::levels() const
{
    return read(QStringLiteral("ASC"));
}

Result<QList<MemberLevel>> MemberLevelService::levelsNewestFirst() const
{
    return read(QStringLiteral("DESC"));
}

// Reads every level and compares the normalized input with each stored code exactly, in ID order;
// the first match wins.
Result<MemberLevel> MemberLevelService::byCode(const QString& code) const
{
    const Result<QList<MemberLevel>> all = levels();
    if (!all) {
        return all.refusal();
    }
    const QString wanted = normalizeCode(code);
    for (const MemberLevel& level : *all) {
        if (level.code == wanted) {
            return level;
        }
    }
    return Refusal::notFound(NoSuchLevel);
}

// Every empty field is refused with no message before any length is tested, in Field order, so an
// empty code is reported even when the name is also empty.
Result<Decimal> MemberLevelService::checkFields(const MemberLevelInput& input) const
{
    const QString code = normalizeCode(input.code);
    const QString name = normalizeName(input.name);
    const QString discountText = input.discount.trimmed();
    if (code.isEmpty()) {
        return Refusal::refused(QString(), Field::Code);
    }
    if (name.isEmpty()) {
        return Refusal::refused(QString(), Field::Name);
    }
    if (discountText.isEmpty()) {
        return Refusal::refused(QString(), Field::Discount);
    }
    // The fields hold no more than this; a longer text comes from elsewhere.
    if (code.size() > CodeLength) {
        return Refusal::refused(QStringLiteral("会员卡编码最多%1个字符!").arg(CodeLength),
                                Field::Code);
    }
    if (name.size() > NameLength) {
        return Refusal::refused(QStringLiteral("会员卡名称最多%1个字符!").arg(NameLength),
                                Field::Name);
    }
    const std::optional<Decimal> discount = readDiscount(discountText);
    // Scale above 3 means more than three decimals, as in "0.8555". The length test counts the
    // trimmed typed text, so "00.855" is refused on length alone although its value is allowed.
    if (!discount || discount->scale() > 3 || discountText.size() > DiscountLength) {
        return Refusal::refused(InputError, Field::Discount);
    }
    // Zero or below is refused with no message, as an empty field is: "0", "0." and ".0" all read
    // as zero here.
    if (*discount <= Decimal()) {
        return Refusal::refused(QString(), Field::Discount);
    }
    // The field empties itself above 1; elsewhere it is an input error.
    if (*discount > Decimal::fromInt(1)) {
        // Exactly 1 passes; 1.001 is refused.
        return Refusal::refused(InputError, Field::Discount);
    }
    return *discount;
}

Result<QString> MemberLevelService::add(const MemberLevelInput& input) const
{
    const Result<Decimal> discount = checkFields(input);
    if (!discount) {
        return discount.refusal();
    }
    // Normalized again because checkFields returns only the rate; the same text is both tested for
    // existence and inserted.
    const QString code = normalizeCode(input.code);
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM MembershipLevel WHERE CardCode = ?"));
    query.addBindValue(code);
    if (!query.exec()) {
        return storeError(AddFailed, query);
    }
    // A taken code is a refusal aimed at the Code field, not a store error.
    if (query.next()) {
        return Refusal::refused(CodeTaken, Field::Code);
    }
    // Releases the select's result before the same query object is prepared for the insert.
    query.finish();
    query.prepare(QStringLiteral(
        "INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES (?, ?, ?)"));
    query.addBindValue(code);
    query.addBindValue(normalizeName(input.name));
    // The rate goes in as discountText of the parsed value, not as typed: ".5" is stored from the
    // Decimal 0.5.
    query.addBindValue(discountText(*discount));
    if (!query.exec()) {
        return storeError(AddFailed, query);
    }
    if (!transaction.commit()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return Added;
}

// Only the discount is written. The typed name passes checkFields but is never stored.
Result<QString> MemberLevelService::save(const MemberLevelInput& input) const
{
    const Result<Decimal> discount = checkFields(input);
    if (!discount) {
        return discount.refusal();
    }
    const QString code = normalizeCode(input.code);
    const QString rate = discountText(*discount);
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(SaveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    QSqlQuery query(m_db);
    // The members are found by the stored name, which this screen never
    // changes.
    query.prepare(QStringLiteral("SELECT MLevel FROM MembershipLevel WHERE CardCode = ?"));
    query.addBindValue(code);
    if (!query.exec()) {
        return storeError(SaveFailed, query);
    }
    if (!query.next()) {
        // No level with that code gives a not-found refusal carrying the save failure message.
        return Refusal::notFound(SaveFailed);
    }
    const QString name = query.value(0).toString();
    query.finish();
    query.prepare(QStringLiteral("UPDATE MembershipLevel SET Discount = ? WHERE CardCode = ?"));
    query.addBindValue(rate);
    query.addBindValue(code);
    if (!query.exec()) {
        return storeError(SaveFailed, query);
    }
    // Matches members by the name just read, not by the typed one. No matching members still
    // counts as success.
    query.prepare(QStringLiteral("UPDATE CustomerInfo SET Discount = ? WHERE Levels = ?"));
    query.addBindValue(rate);
    query.addBindValue(name);
    if (!query.exec()) {
        return storeError(SaveFailed, query);
    }
    if (!transaction.commit()) {
        return Refusal::error(SaveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return Saved;
}

// Can run alone or inside remove's transaction; it opens none itself.
Result<> MemberLevelService::checkRemove(const QString& code) const
{
    QSqlQuery query(m_db);
    // One query returns the level's name together with the table's total row count.
    query.prepare(
        QStringLiteral("SELECT MLevel, (SELECT COUNT(*) FROM MembershipLevel) "
                       "FROM MembershipLevel WHERE CardCode = ?"));
    query.addBindValue(normalizeCode(code));
    if (!query.exec()) {
        return storeError(RemoveFailed, query);
    }
    if (!query.next()) {
        return Refusal::notFound(NoSuchLevel);
    }
    const QString name = query.value(0).toString();
    // A count of one or less refuses, so the table never loses its last level.
    if (query.value(1).toLongLong() <= 1) {
        return Refusal::refused(LastLevel);
    }
    query.finish();
    // Only existence matters, so one row is enough.
    query.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE Levels = ? LIMIT 1"));
    query.addBindValue(name);
    if (!query.exec()) {
        return storeError(RemoveFailed, query);
    }
    if (query.next()) {
        return Refusal::refused(LevelInUse);
    }
    return {};
}

Result<> MemberLevelService::remove(const QString& code) const
{
    // The guards inside the deletion's transaction: a member issued between
    // the question and the answer keeps the level.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(RemoveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    // Any refusal from the guards returns before the commit, so nothing is deleted.
    if (const Result<> allowed = checkRemove(code); !allowed) {
        return allowed;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM MembershipLevel WHERE CardCode = ?"));
    query.addBindValue(normalizeCode(code));
    if (!query.exec()) {
        return storeError(RemoveFailed, query);
    }
    if (!transaction.commit()) {
        return Refusal::error(RemoveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

// Same order as the select in rows(); ID comes last and is hidden.
GridColumns MemberLevelService::columns()
{
    return {GridColumn::text(QStringLiteral("CardCode"), QStringLiteral("会员卡编码")),
            GridColumn::text(QStringLiteral("MLevel"), QStringLiteral("会员卡名称")),
            GridColumn::text(QStringLiteral("Discount"), QStringLiteral("会员折扣")),
            GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID")).hidden()};
}

Result<GridRows> MemberLevelService::rows() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT CardCode, MLevel, Discount, ID FROM MembershipLevel ORDER BY ID"))) {
        return storeError(QStringLiteral("对不起, 会员等级读取失败!"), query);
    }
    return GridRows::fromQuery(query);
}
