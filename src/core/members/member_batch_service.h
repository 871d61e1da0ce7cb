#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>

#include "core/common/clock.h"
#include "core/common/result.h"
#include "core/members/card_issue_service.h"

// What a batch gives every card it issues.
struct MemberBatchSettings {
    QString level;  // MLevel; empty when none is chosen
    QString cardType = CardIssueService::defaultCardType();
    QString password;  // clear text; empty for none
    QDate validUntil;
    QString remark;
};

// Issues and cancels members one number at a time, each number its own
// transaction with its history row, so a failure costs that number only and
// the batch goes on. The result of each number is the line the screen and
// the command list.
class MemberBatchService {
public:
    enum class Field { Level, ValidUntil, CardType, Password, Remark };

    // Cards one card batch claims at most.
    static constexpr int MaxCards = 1000;
    static constexpr int MaxRemarkLength = 150;

    static QDate defaultValidUntil() { return QDate(2099, 1, 1); }
    static QString issueQuestion() { return QStringLiteral("您正在操作批量发卡，是否继续?"); }
    static QString cancelQuestion()
    {
        return QStringLiteral("您正在批量销卡，该操作不可回撤, 是否继续?");
    }
    static QString questionCaption() { return QStringLiteral("操作确认"); }
    static QString issueStarted() { return QStringLiteral("开始批量发卡!"); }
    static QString issueFinished() { return QStringLiteral("批量发卡完成!"); }
    static QString cancelStarted() { return QStringLiteral("开始批量销卡!"); }
    static QString cancelFinished() { return QStringLiteral("批量销卡完成!"); }

    MemberBatchService(QSqlDatabase db, const Clock& clock, QString loginUser);
    ~MemberBatchService();
    MemberBatchService(const MemberBatchService&) = delete;
    MemberBatchService& operator=(const MemberBatchService&) = delete;

    // Levels newest first (ID descending) with their discounts.
    Result<QList<CardIssueLevel>> levels() const;

    // The checks before the question: level, valid-until after today, card
    // type, remark, password (one of blanks only is refused: it would
    // encipher to no password at all).
    Result<> check(const MemberBatchSettings& settings) const;

    // Checks again and fixes the batch: the password enciphered once, the
    // level's discount as stored now. Needed before issue().
    Result<> startIssue(const MemberBatchSettings& settings);

    // Issues one number (as listed: trimmed and capitalised) and answers its
    // result line. A card batch words an existing number as the card
    // dialog's series does.
    enum class Source { File, Card };
    QString issue(const QString& number, Source source = Source::File);

    // Cancels one number: refused while the stored balance or count is not
    // 0 and for a number without member; otherwise the member row goes
    // and the history row "销卡" comes in one transaction.
    QString cancel(const QString& number);

private:
    bool prepare(std::unique_ptr<QSqlQuery>& query, const QString& sql);
    bool exists(const QString& number, bool& found);

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
    MemberBatchSettings m_settings;
    QString m_cipher;
    QString m_discount;
    bool m_started = false;
    // Kept prepared across the batch: a batch is thousands of numbers.
    std::unique_ptr<QSqlQuery> m_exists;
    std::unique_ptr<QSqlQuery> m_insert;
    std::unique_ptr<QSqlQuery> m_stored;
    std::unique_ptr<QSqlQuery> m_delete;
};
