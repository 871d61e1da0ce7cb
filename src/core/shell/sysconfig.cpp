#include "core/shell/sysconfig.h"

// Values stay UTF-8 bytes end to end: Qt converts, SimpleIni need not.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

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

bool isUtf8Text(const QByteArray& data)
{
    if (data.contains('\0')) {
        return false;
    }
    // Stateless: a sequence cut off at the end is an error, not held back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(data);
    return !decoder.hasError();
}

}  // namespace

Sysconfig::Sysconfig(QString filePath)
    : m_filePath(std::move(filePath)), m_ini(std::make_unique<Ini>())
{
    load();
}

Sysconfig::~Sysconfig() = default;
Sysconfig::Sysconfig(Sysconfig&&) noexcept = default;
Sysconfig& Sysconfig::operator=(Sysconfig&&) noexcept = default;

void Sysconfig::load()
{
    m_ini->Reset();
    m_readError.clear();
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_readError = file.errorString();
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readError = file.errorString();
        return;
    }
    // A BOM opening a later line (files joined together) is no character
    // either: SimpleIni would take "\xEF\xBB\xBF[Printer]" for no section at
    // all, file its keys under the section before, and drop the line on save.
    data.replace("\n\xEF\xBB\xBF", "\n").replace("\r\xEF\xBB\xBF", "\r");
    // Whatever parses is still read; only writing over it is refused.
    if (!isUtf8Text(data)) {
        m_readError = QStringLiteral("内容不是 UTF-8 文本");
    }
    if (m_ini->LoadData(data.constData(), size_t(data.size())) < 0) {
        m_ini->Reset();
        m_readError = QStringLiteral("内容无法解析");
        return;
    }
    // SimpleIni files the keys after a "[Section" line lacking its "]" under
    // a name running over the line break, and saving that name adds a line
    // to the file at every write.
    CSimpleIniA::TNamesDepend sections;
    m_ini->GetAllSections(sections);
    for (const auto& section : sections) {
        const QByteArray name(section.pItem);
        qsizetype lineEnd = 0;
        while (lineEnd < name.size() && name[lineEnd] != '\n' && name[lineEnd] != '\r') {
            ++lineEnd;
        }
        if (lineEnd < name.size()) {
            m_readError = QStringLiteral("节名缺少“]”：[%1")
                              .arg(QString::fromUtf8(name.first(lineEnd)).trimmed());
            return;
        }
    }
}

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

void Sysconfig::setString(Key key, const QString& value)
{
    // Line breaks would split the value into a second line of the file.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_held.push_back({key, flat.toUtf8()});
    apply(m_held.back());
}

void Sysconfig::setInteger(Key key, int value)
{
    setString(key, QString::number(value));
}

void Sysconfig::setBool(Key key, bool value)
{
    setString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Sysconfig::writeString(Key key, const QString& value)
{
    setString(key, value);
    return commit();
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
    m_held.push_back({key, std::nullopt});
    apply(m_held.back());
    return commit();
}

void Sysconfig::apply(const Change& change)
{
    if (change.value) {
        m_ini->SetValue(change.key.section, change.key.name, change.value->constData());
    } else {
        m_ini->Delete(change.key.section, change.key.name, false);
    }
}

bool Sysconfig::commit()
{
    if (m_held.empty()) {
        m_lastError.clear();
        return true;
    }
    // Applied to the file as it is now, so another use's writes survive.
    load();
    for (const Change& change : m_held) {
        apply(change);
    }
    if (!m_readError.isEmpty()) {
        m_lastError = QStringLiteral("配置文件 %1 无法读取（%2），为免丢失其中的设置，没有写入")
                          .arg(m_filePath, m_readError);
        return false;
    }
    if (!save()) {
        return false;
    }
    m_held.clear();
    return true;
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
