#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/common/result.h"

// A text file of member numbers, one a line, read once when it is loaded:
// UTF-8 (a BOM is allowed), LF or CR LF, each line trimmed, blank lines
// skipped, a-z turned into capitals. A line that cannot be a member number
// refuses the whole file, naming the line, so nothing half-read is listed.
class MemberBatchFile {
public:
    // The longest member number, as the number fields take it.
    static constexpr int MaxNumberLength = 18;

    static QString badLine(int lineNumber)
    {
        return QStringLiteral("对不起, 文件第 %1 行不是有效的会员编号!").arg(lineNumber);
    }
    static QString noNumbers() { return QStringLiteral("对不起, 文件中没有会员编号!"); }
    static QString tooLarge() { return QStringLiteral("对不起, 文件过大, 不是会员编号文本文件!"); }
    static QString unreadable(const QString& path)
    {
        return QStringLiteral("对不起, 无法读取文件: %1").arg(path);
    }

    // The numbers of the file's bytes, in file order.
    static Result<QStringList> parse(const QByteArray& bytes);
    // The numbers of the file at path.
    static Result<QStringList> load(const QString& path);
};
