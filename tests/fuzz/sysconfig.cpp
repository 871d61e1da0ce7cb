// Sysconfig.ini as a shop's till holds it: edited by hand, copied from
// elsewhere, cut short by a full disk. Reading never fails; a file that
// reads cleanly can take a write, after which every other setting reads as
// before; a file that does not read cleanly is never written over.

#include <QFile>
#include <string>
#include <vector>

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include "core/shell/sysconfig.h"
#include "fuzz_support.h"

namespace {

using Key = SysconfigKeys::Key;

struct Name {
    std::string section;
    std::string key;
    Key asKey() const { return {section.c_str(), key.c_str()}; }
};

// Every section and key of the file, as SimpleIni itself lists them.
std::vector<Name> namesIn(const QByteArray& bytes)
{
    CSimpleIniA ini(true, false, false);
    std::vector<Name> names;
    if (ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0) {
        return names;
    }
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (const auto& key : keys) {
            names.push_back({section.pItem, key.pItem});
        }
    }
    return names;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::scratchFolder() + QStringLiteral("/Sysconfig.ini");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    // Sysconfig drops a BOM opening any line, not only the file's.
    QByteArray text = bytes;
    text.replace("\n\xEF\xBB\xBF", "\n").replace("\r\xEF\xBB\xBF", "\r");
    const std::vector<Name> names = namesIn(text);

    Sysconfig config(path);
    QList<QString> before;
    for (const Name& name : names) {
        const Key key = name.asKey();
        FUZZ_CHECK(config.contains(key));
        before.append(config.readString(key));
        const int number = config.readInteger(key, -7);
        FUZZ_CHECK(number == -7 || number == before.last().trimmed().toInt());
        Q_UNUSED(config.readBool(key, true));
    }

    const Key unitName = SysconfigKeys::BasicConfiguration::UnitName;
    const QString value = QStringLiteral("星光超市 [2号店]; 电话=0571-1234\n5678");
    const bool written = config.writeString(unitName, value);
    if (!config.readError().isEmpty()) {
        FUZZ_CHECK(!written);
        FUZZ_CHECK(!config.lastError().isEmpty());
        FUZZ_CHECK_EQUAL(fileBytes(path), bytes);
        return 0;
    }
    FUZZ_CHECK(written);

    const Sysconfig reread(path);
    FUZZ_CHECK(reread.readError().isEmpty());
    FUZZ_CHECK_EQUAL(reread.readString(unitName), QString(value).replace(u'\n', u' '));
    for (size_t i = 0; i < names.size(); ++i) {
        const Key key = names[i].asKey();
        if (qstricmp(key.section, unitName.section) == 0 &&
            qstricmp(key.name, unitName.name) == 0) {
            continue;
        }
        FUZZ_CHECK(reread.contains(key));
        FUZZ_CHECK_EQUAL(reread.readString(key), before[qsizetype(i)]);
    }
    return 0;
}
