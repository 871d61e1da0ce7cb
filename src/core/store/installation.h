#pragma once

#include <QString>

// The installation folder: Sysconfig.ini, Menu, the pictures, the help file
// and the folders DataBase, Report, Log and Backup. Missing pieces are laid
// in from the program's own copies; files that exist are never overwritten.
class Installation {
public:
    explicit Installation(QString root);

    // --home DIR, then CORVANTIS_HOME, then the executable's folder when it
    // is writable and already holds Sysconfig.ini, then the user's data folder.
    static QString chooseRoot(const QString& homeArgument);

    // The program's own copy of an installation file ("Menu",
    // "Report/AddMember.fr3"); empty when there is none.
    static QByteArray shippedFile(const QString& relative);
    // The resources compiled into the program (installation files, schema).
    static void initResources();

    // Creates the folder and every missing file, and brings the manual and
    // its pictures up to the program's version; false with errorString().
    bool complete();
    // The manual and its pictures: replaced when they differ from the
    // program's copy; every other file is the shop's once laid in.
    static bool isProgramFile(const QString& relative);
    // complete() found no Sysconfig.ini: nothing of an installation was
    // there, so its database may be made. A database missing from an
    // installation in use is never replaced by an empty one, whose new
    // installation tag would make every issued card foreign.
    bool isNew() const { return m_new; }
    QString errorString() const { return m_error; }

    QString root() const { return m_root; }
    QString path(const QString& relative) const;
    QString sysconfigPath() const { return path(QStringLiteral("Sysconfig.ini")); }
    QString databasePath() const { return path(QStringLiteral("DataBase/SoftBase.mdb")); }
    QString menuPath() const { return path(QStringLiteral("Menu")); }
    QString welcomePicturePath() const { return path(QStringLiteral("Image.jpg")); }
    QString memberPicturePath() const { return path(QStringLiteral("MPic.jpg")); }
    QString helpPath() const { return path(QStringLiteral("软件帮助.html")); }
    QString reportPath(const QString& templateName) const;
    QString logFolder() const { return path(QStringLiteral("Log")); }
    QString defaultBackupFolder() const { return path(QStringLiteral("Backup")); }

private:
    QString m_root;
    QString m_error;
    bool m_new = false;
};
