/*
 * Appends each gateway reply as one line to a text file named after the reply's day, so replies
 * either side of midnight land in two files.
 */
#include "core/messaging/sms_log.h"

#include <QDir>
#include <QFile>

#include "core/common/date_texts.h"

SmsLog::SmsLog(QString folder) : m_folder(std::move(folder)) {}

QString SmsLog::filePath(QDate day) const
{
    return m_folder + QStringLiteral("/Log") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".txt");
}

bool SmsLog::append(const QDateTime& at, const QString& reply)
{
    // The folder is created on every call, so it comes back if it was removed.
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("无法创建日志文件夹 %1").arg(m_folder);
        return false;
    }
    QFile file(filePath(at.date()));
    const QString line =
        DateTexts::dateTimeText(at) + QStringLiteral("    返回值：") + reply + QLatin1Char('\n');
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line.toUtf8()) < 0) {
        m_error =
            QStringLiteral("无法写入日志文件 %1：%2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Cleared on success, so errorString describes only the last call.
    m_error.clear();
    return true;
}
