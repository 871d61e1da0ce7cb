#include "core/shell/sysconfig.h"

// Values stay UTF-8 bytes end to end: Qt converts, SimpleIni need not.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QFile>
#include <QSaveFile>
#include <optional>

struct Sysconfig::Ini : CSimpleIniA {
    Ini() : CSimpleIniA(true, false, false) { SetSpaces(false); }
};

namespace {

std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Sysconfig::Sysconfig(QString filePath)
    : m_filePath(std::move(filePath)), m_ini(std::make_unique<Ini>())
{
    load();
}

void Sysconfig::load()
{
    m_ini->Reset();
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        // A file that does not parse behaves as an empty one.
        if (m_ini->LoadData(data.constData(), size_t(data.size())) < 0) {
            m_ini->Reset();
        }
    }
}

Sysconfig::~Sysconfig() = default;
Sysconfig::Sysconfig(Sysconfig&&) noexcept = default;
Sysconfig& Sysconfig::operator=(Sysconfig&&) noexcept = default;

QString Sysconfig::readString(Key key, const QString& defaultValue) const
{
    const char* value = m_ini->GetValue(key.section, key.name, nullptr);
    if (value == nullptr) {
        return defaultValue;
    }
    return QString::fromUtf8(value);
}

int Sysconfig::readInteger(Key key, int defaultValue) const
{
    if (!contains(key)) {
        return defaultValue;
    }
    return parseInteger(readString(key)).value_or(defaultValue);
}

bool Sysconfig::readBool(Key key, bool defaultValue) const
{
    if (!contains(key)) {
        return defaultValue;
    }
    const auto value = parseInteger(readString(key));
    return value ? *value != 0 : defaultValue;
}

bool Sysconfig::contains(Key key) const
{
    return m_ini->GetValue(key.section, key.name, nullptr) != nullptr;
}

bool Sysconfig::writeString(Key key, const QString& value)
{
    // Line breaks would split the value into a second line of the file.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Applied to the file as it is now, so another use's writes survive.
    load();
    m_ini->SetValue(key.section, key.name, flat.toUtf8().constData());
    return save();
}

bool Sysconfig::writeInteger(Key key, int value)
{
    return writeString(key, QString::number(value));
}

bool Sysconfig::writeBool(Key key, bool value)
{
    return writeString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Sysconfig::remove(Key key)
{
    load();
    m_ini->Delete(key.section, key.name, false);
    return save();
}

bool Sysconfig::save()
{
    std::string data;
    if (m_ini->Save(data) < 0) {
        m_lastError = QStringLiteral("配置文件内容无法写出");
        return false;
    }
    // Written whole and renamed into place, so a crash never leaves half a file.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data.data(), qint64(data.size())) < 0 ||
        !file.commit()) {
        m_lastError = QStringLiteral("无法写入配置文件 %1：%2").arg(m_filePath, file.errorString());
        return false;
    }
    m_lastError.clear();
    return true;
}
