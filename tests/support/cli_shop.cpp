#include "support/cli_shop.h"

#include <QProcess>

#include "core/store/installation.h"

CliShop::CliShop(QString program, const QString& connectionName)
    : m_program(std::move(program)),
      m_home(m_dir.filePath(QStringLiteral("shop"))),
      m_database(connectionName)
{
    if (run({QStringLiteral("init")}).code != 0) {
        return;
    }
    m_valid = m_database.open(Installation(m_home).databasePath());
}

CliRun CliShop::run(QStringList arguments) const
{
    arguments << QStringLiteral("--home") << m_home;
    QProcess process;
    process.start(m_program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, QStringLiteral("timed out")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
