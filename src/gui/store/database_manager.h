#pragma once

#include <QDialog>
#include <QList>

#include "core/common/result.h"

class AppContext;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class DatabaseMaintenance;

// "数据库管理": backup and restore, the automatic backup at exit,
// compaction, initialisation and the two clearings. The work is done by
// DatabaseMaintenance; the screen asks, shows and keeps the exit backup's
// settings.
class DatabaseManager : public QDialog {
    Q_OBJECT

public:
    explicit DatabaseManager(AppContext& context, QWidget* parent = nullptr);
    ~DatabaseManager() override;

    // A backup was put in place: the program is to end as at its normal exit.
    bool restored() const { return m_restored; }

public slots:
    // Closing applies the automatic backup's rules; it may keep the screen open.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DatabaseMaintenance maintenance() const;
    void chooseBackupFile();
    void chooseRestoreFile();
    void chooseAutoBackupFolder();
    void autoBackupClicked(bool checked);
    void backup();
    void restore();
    void compact();
    void initialise();
    void clearPeriod();
    void clearMember();
    void pressF2();
    // Writes the automatic backup's settings as the close rules say; false
    // keeps the screen open.
    bool settleAutoBackup();
    void focusField(int field);
    // Before a clearing: a refusal of its check is shown and its field
    // focused; otherwise the warning is asked. True: go on.
    bool allowedAndWarned(const Result<>& allowed);

    AppContext& m_context;
    QLineEdit* m_backupPath = nullptr;
    QLineEdit* m_restorePath = nullptr;
    QLineEdit* m_autoBackupPath = nullptr;
    QCheckBox* m_autoBackup = nullptr;
    QDateEdit* m_startDate = nullptr;
    QDateEdit* m_endDate = nullptr;
    QLineEdit* m_memberNo = nullptr;
    QList<QPushButton*> m_buttons;  // disabled while long work runs
    bool m_restored = false;
};
