#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The daily log of gateway replies: Log<yyyymmdd>.txt in the Log folder, one
// "date time    返回值：reply" line per reply, appended.
class SmsLog {
public:
    explicit SmsLog(QString folder);

    QString filePath(QDate day) const;
    // Creates the folder and the file when missing; false with errorString().
    bool append(const QDateTime& at, const QString& reply);
    QString errorString() const { return m_error; }

private:
    QString m_folder;
    QString m_error;
};
