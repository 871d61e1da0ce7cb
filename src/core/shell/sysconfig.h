#pragma once

#include <QString>
#include <memory>

#include "core/shell/sysconfig_keys.h"

// One use of Sysconfig.ini: the constructor opens (reads) the file, the
// object is used, and it goes away at the end of the caller's scope. Every
// write reaches the file at once. A missing or unreadable file reads as empty.
class Sysconfig {
public:
    using Key = SysconfigKeys::Key;

    explicit Sysconfig(QString filePath);
    ~Sysconfig();
    Sysconfig(Sysconfig&&) noexcept;
    Sysconfig& operator=(Sysconfig&&) noexcept;

    QString readString(Key key, const QString& defaultValue = {}) const;
    // A value that is not a whole number reads as the default ("2.5" too).
    int readInteger(Key key, int defaultValue) const;
    // Any non-zero integer is true; a non-integer reads as the default.
    bool readBool(Key key, bool defaultValue) const;
    bool contains(Key key) const;

    // Each write saves the file at once; false when the file cannot be
    // written (read-only folder), with the reason in lastError().
    [[nodiscard]] bool writeString(Key key, const QString& value);
    [[nodiscard]] bool writeInteger(Key key, int value);
    [[nodiscard]] bool writeBool(Key key, bool value);
    [[nodiscard]] bool remove(Key key);

    QString lastError() const { return m_lastError; }
    QString filePath() const { return m_filePath; }

private:
    void load();
    bool save();

    QString m_filePath;
    struct Ini;
    std::unique_ptr<Ini> m_ini;
    QString m_lastError;
};
