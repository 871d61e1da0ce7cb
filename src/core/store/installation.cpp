/*
 * Decides where the installation folder lives and fills it from the copies compiled into the
 * program under ":/installation". chooseRoot picks the folder, and the constructor keeps it with a
 * cleaned path that path() and every helper build on. complete() creates DataBase, Report and Log,
 * then walks the embedded files. It copies each one that is missing, and replaces only the help
 * file and the help/ folder when their content differs. Sysconfig.ini is copied last. Failures
 * stop at the first error and leave text in m_error.
 */
#include "core/store/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

void Installation::initResources()
{
    // The resources live in a static library: pull them in explicitly.
    Q_INIT_RESOURCE(installation);
}

QByteArray Installation::shippedFile(const QString& relative)
{
    initResources();
    // A missing or unreadable resource gives an empty array, the same result as an empty file.
    QFile file(QStringLiteral(":/installation/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// cleanPath drops a trailing slash, so "C:/shop/" becomes "C:/shop" and path() joins with exactly
// one slash.
Installation::Installation(QString root) : m_root(QDir::cleanPath(std::move(root))) {}

QString Installation::chooseRoot(const QString& homeArgument)
{
    if (!homeArgument.isEmpty()) {
        return QDir(homeArgument).absolutePath();
    }
    const QString fromEnvironment = qEnvironmentVariable("CORVANTIS_HOME");
    if (!fromEnvironment.isEmpty()) {
        return QDir(fromEnvironment).absolutePath();
    }
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // Both conditions are needed: a freshly unpacked program without its own Sysconfig.ini falls
    // through to the per-user data folder.
    if (!executableFolder.isEmpty() && QFileInfo(executableFolder).isWritable() &&
        QFileInfo::exists(executableFolder + QStringLiteral("/Sysconfig.ini"))) {
        return executableFolder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString Installation::path(const QString& relative) const
{
    return m_root + QLatin1Char('/') + relative;
}

QString Installation::reportPath(const QString& templateName) const
{
    return path(QStringLiteral("Report/") + templateName);
}

bool Installation::isProgramFile(const QString& relative)
{
    // Relatives come from the resource walk with forward slashes, so "help/" matches every file
    // under the manual's picture folder.
    return relative == QStringLiteral("软件帮助.html") ||
           relative.startsWith(QStringLiteral("help/"));
}

namespace {

bool sameContent(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    // Sizes are compared before reading. A file that cannot be opened counts as different, so the
    // program's copy is laid in again.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly)) {
        return false;
    }
    return first.readAll() == second.readAll();
}

}  // namespace

bool Installation::complete()
{
    initResources();
    // The flag is sticky: a second call on the same object still reports new, even though the
    // first call copied Sysconfig.ini in.
    m_new = m_new || !QFileInfo::exists(sysconfigPath());
    QDir root(m_root);
    for (const char* folder : {"DataBase", "Report", "Log"}) {
        if (!root.mkpath(QString::fromLatin1(folder))) {
            m_error = QStringLiteral("无法创建文件夹 %1").arg(path(QString::fromLatin1(folder)));
            return false;
        }
    }
    const QString source = QStringLiteral(":/installation");
    const QString sysconfig = QStringLiteral("Sysconfig.ini");
    QStringList relatives;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The prefix is dropped: ":/installation/Report/A.fr3" becomes "Report/A.fr3".
        const QString relative = it.next().mid(source.size() + 1);
        if (relative != sysconfig) {
            relatives.append(relative);
        }
    }
    // Sysconfig.ini last: its presence marks an installation laid in whole.
    relatives.append(sysconfig);
    for (const QString& relative : relatives) {
        const QString from = source + QLatin1Char('/') + relative;
        const QString to = path(relative);
        // Sysconfig.ini is appended without checking, so it is skipped here when the resources
        // hold none.
        if (!QFileInfo::exists(from)) {
            continue;
        }
        if (QFileInfo::exists(to)) {
            // The shop's own files stay as they are; the manual and its
            // pictures belong to the program and follow its version.
            if (!isProgramFile(relative) || sameContent(from, to)) {
                continue;
            }
            // Earlier copies may be read-only, so the file is made writable before removal.
            QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
            if (!QFile::remove(to)) {
                m_error = QStringLiteral("无法更新文件 %1").arg(to);
                return false;
            }
        }
        // Nested files such as those under help/ need their parent folder first.
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!QFile::copy(from, to)) {
            m_error = QStringLiteral("无法创建文件 %1").arg(to);
            return false;
        }
        // Copies out of the resources are read-only; the shop edits them.
        QFile::setPermissions(
            to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}
