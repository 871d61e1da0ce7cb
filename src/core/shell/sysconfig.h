#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/shell/sysconfig_keys.h"

// One use of Sysconfig.ini: the constructor opens (reads) the file, the
// object is used, and it goes away at the end of the caller's scope. A
// missing or unreadable file reads as empty.
//
// Two ways to write. writeString() and its kin reach the file at once, for a
// caller with one key to store. A screen that stores many keys sets them
// (setString() and its kin) and commits them together: one read of the file
// as it is now, the changes applied, one atomic write. Either way the file is
// re-read first, so two uses open at once keep each other's writes.
//
// A file that exists but cannot be read (no permission, not UTF-8 text) is
// never written over: its settings would be lost. Writes then fail with the
// reason.
class Sysconfig {
public:
    using Key = SysconfigKeys::Key;

    explicit Sysconfig(QString filePath);
    ~Sysconfig();
    Sysconfig(Sysconfig&&) noexcept;
    Sysconfig& operator=(Sysconfig&&) noexcept;

    // Reads see the changes set but not yet committed.
    QString readString(Key key, const QString& defaultValue = {}) const;
    // A value that is not a whole number reads as the default ("2.5" too).
    int readInteger(Key key, int defaultValue) const;
    // Any non-zero integer is true; a non-integer reads as the default.
    bool readBool(Key key, bool defaultValue) const;
    bool contains(Key key) const;

    // Each write saves the file at once, together with anything set and not
    // yet committed; false when the file cannot be written (read-only
    // folder, unreadable file), with the reason in lastError().
    [[nodiscard]] bool writeString(Key key, const QString& value);
    [[nodiscard]] bool writeInteger(Key key, int value);
    [[nodiscard]] bool writeBool(Key key, bool value);
    [[nodiscard]] bool remove(Key key);

    // Held until commit(); booleans as 1/0 like the writes above.
    void setString(Key key, const QString& value);
    void setInteger(Key key, int value);
    void setBool(Key key, bool value);
    bool hasUncommitted() const { return !m_held.empty(); }
    // Applies every change set since the last commit to the file as it is
    // now, in one write. False with the reason in lastError(); the changes
    // then stay held and the file is as it was.
    [[nodiscard]] bool commit();

    // Why the file could not be read when last opened; empty when it could
    // (or does not exist).
    QString readError() const { return m_readError; }
    QString lastError() const { return m_lastError; }
    QString filePath() const { return m_filePath; }

private:
    struct Change {
        Key key;
        std::optional<QByteArray> value;  // none: remove the key
    };

    void load();
    void apply(const Change& change);
    bool save();

    QString m_filePath;
    struct Ini;
    std::unique_ptr<Ini> m_ini;
    std::vector<Change> m_held;
    QString m_readError;
    QString m_lastError;
};
