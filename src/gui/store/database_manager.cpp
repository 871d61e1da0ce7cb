/*
 * Builds the database maintenance dialog and sends each button to a DatabaseMaintenance built from
 * the AppContext for that action. Destructive clearings follow one order: the service's check,
 * then a refusal shown with its field focused, then the warning question, then the work inside
 * runBusy. runBusy holds the wait cursor and disables every button in m_buttons until the work
 * returns. The exit backup's checkbox and folder are read from the system configuration on
 * opening, and written back on closing through reject or after a restore. A successful restore
 * sets the context's tag and m_restored, then ends the dialog as accepted.
 */
#include "gui/store/database_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/shell/app_context.h"
#include "core/store/auto_backup_setting.h"
#include "core/store/database_maintenance.h"
#include "gui/card/member_card.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = DatabaseMaintenance::Field;

// The wait cursor and no second click while a long piece of work runs.
class BusyScope {
public:
    // The buttons are disabled and events are processed first, so the wait cursor and the disabled
    // buttons are painted before the blocking work starts. Events are processed with user input
    // excluded, so clicks stay queued.
    explicit BusyScope(const QList<QPushButton*>& buttons) : m_buttons(buttons)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QPushButton* button : m_buttons) {
            button->setEnabled(false);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The destructor undoes both changes, so an early return or an exception out of the work still
    // gives back the cursor and the buttons.
    ~BusyScope()
    {
        for (QPushButton* button : m_buttons) {
            button->setEnabled(true);
        }
        QApplication::restoreOverrideCursor();
    }
    // Not copyable: a copy would enable the buttons and restore the override cursor a second time.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QList<QPushButton*> m_buttons;
};

// Long work under the wait cursor with the buttons held; a refusal is shown
// (after the cursor is back) and gives nothing.
template <typename Work>
auto runBusy(QWidget* screen, const QList<QPushButton*>& buttons, Work work)
{
    // An immediately called lambda limits the BusyScope's life to the work alone; done is the
    // work's Result.
    auto done = [&] {
        BusyScope busy(buttons);
        return work();
    }();
    // The optional holds the Result's value type with reference and const removed. For example, a
    // Result carrying a QString gives std::optional<QString>, which stays empty after a refusal.
    std::optional<std::decay_t<decltype(done.value())>> value;
    if (!done) {
        showRefusal(screen, done.refusal());
    } else {
        value = std::move(done).value();
    }
    return value;
}

// The question before every operation that cannot be undone.
bool warned(QWidget* screen)
{
    return MessageBox::question(screen, DatabaseMaintenance::WarningCaption,
                                DatabaseMaintenance::WarningQuestion);
}

// Writes the exit backup's settings; a failure is shown.
void saveAutoBackup(QWidget* screen, AppContext& context, const AutoBackupSetting& setting)
{
    // A failure to save is only shown; the callers are not told and go on.
    Sysconfig config = context.sysconfig();
    const Result<> saved = AutoBackupSetting::save(config, context.installation(), setting);
    if (!saved) {
        showRefusal(screen, saved.refusal());
    }
}

// A word-wrapped label for the explaining text beside each group's buttons.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

DatabaseManager::DatabaseManager(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("databaseManagerDialog"));
    setWindowTitle(QStringLiteral("数据库管理"));

    auto* title = named(new QLabel(QStringLiteral("数据库管理"), this), "titleLabel");
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);

    // Every button made here joins m_buttons, so BusyScope disables all of them, browse buttons
    // included. Auto-default is off so that no button becomes the dialog's default for Enter.
    const auto button = [this](const QString& text, const char* name, QWidget* parent) {
        auto* pushButton = named(new QPushButton(text, parent), name);
        pushButton->setAutoDefault(false);
        m_buttons.append(pushButton);
        return pushButton;
    };

    // Backup and restore.
    auto* files =
        named(new QGroupBox(QStringLiteral("  数据库备份/还原  "), this), "backupGroupBox");
    m_backupPath = named(new QLineEdit(files), "backupPathLineEdit");
    // Read-only: the backup path only comes from the chooser, after it passes through
    // backupFileFor.
    m_backupPath->setReadOnly(true);
    m_backupPath->setPlaceholderText(QStringLiteral("提示：请选择数据库备份目录"));
    // The restore path can be typed until a file is chosen; chooseRestoreFile then makes it
    // read-only.
    m_restorePath = named(new QLineEdit(files), "restorePathLineEdit");
    m_restorePath->setPlaceholderText(QStringLiteral("提示：请选择数据库还原源文件"));
    m_autoBackupPath = named(new QLineEdit(files), "autoBackupPathLineEdit");
    m_autoBackupPath->setPlaceholderText(QStringLiteral("提示：请选择数据库自动备份目录"));
    auto* backupBrowse = button(QStringLiteral("..."), "backupBrowsePushButton", files);
    auto* restoreBrowse = button(QStringLiteral("..."), "restoreBrowsePushButton", files);
    auto* autoBrowse = button(QStringLiteral("..."), "autoBackupBrowsePushButton", files);
    auto* backupButton = button(QStringLiteral("数据库备份(&B)"), "backupPushButton", files);
    auto* restoreButton = button(QStringLiteral("数据库还原(&F)"), "restorePushButton", files);
    m_autoBackup =
        named(new QCheckBox(QStringLiteral("软件退出时自动备份"), files), "autoBackupCheckBox");
    auto* filesLayout = new QGridLayout(files);
    filesLayout->addWidget(new QLabel(QStringLiteral("数据库备份："), files), 0, 0);
    filesLayout->addWidget(m_backupPath, 0, 1);
    filesLayout->addWidget(backupBrowse, 0, 2);
    filesLayout->addWidget(backupButton, 0, 3);
    filesLayout->addWidget(new QLabel(QStringLiteral("数据库还原："), files), 1, 0);
    filesLayout->addWidget(m_restorePath, 1, 1);
    filesLayout->addWidget(restoreBrowse, 1, 2);
    filesLayout->addWidget(restoreButton, 1, 3);
    filesLayout->addWidget(new QLabel(QStringLiteral("自动备份路径："), files), 2, 0);
    filesLayout->addWidget(m_autoBackupPath, 2, 1);
    filesLayout->addWidget(autoBrowse, 2, 2);
    filesLayout->addWidget(m_autoBackup, 2, 3);
    filesLayout->setColumnStretch(1, 1);

    // Compaction and initialisation.
    auto* upkeep =
        named(new QGroupBox(QStringLiteral(" 数据库管理 "), this), "maintenanceGroupBox");
    auto* compactButton = button(QStringLiteral("数据压缩 / 修复"), "compactPushButton", upkeep);
    auto* initialiseButton = button(QStringLiteral("数据库初始化"), "initialisePushButton", upkeep);
    auto* upkeepLayout = new QGridLayout(upkeep);
    upkeepLayout->addWidget(
        note(QStringLiteral("* 数据库初始化: 清除数据库中除系统配置以外的所有信息, "
                            "尽可能接近第一次使用时的状态."),
             upkeep),
        0, 0);
    upkeepLayout->addWidget(
        note(QStringLiteral("* 数据压缩/修复: 数据库长时间运作, 期间会产生大量数据, "
                            "通过压缩/修复可优化程序运行性能."),
             upkeep),
        1, 0);
    upkeepLayout->addWidget(compactButton, 0, 1);
    upkeepLayout->addWidget(initialiseButton, 1, 1);
    upkeepLayout->setColumnStretch(0, 1);

    // Clearing a period.
    auto* period =
        named(new QGroupBox(QStringLiteral(" 数据清空(时间段) "), this), "periodGroupBox");
    // Dates start from the context's clock: the end date is today, and the start date is whatever
    // defaultStartDate gives for today.
    const QDate today = m_context.clock().now().date();
    m_startDate =
        named(new QDateEdit(DatabaseMaintenance::defaultStartDate(today), period), "startDateEdit");
    m_endDate = named(new QDateEdit(today, period), "endDateEdit");
    for (QDateEdit* edit : {m_startDate, m_endDate}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
    }
    auto* clearPeriodButton =
        button(QStringLiteral("清空数据 (&C)"), "clearPeriodPushButton", period);
    auto* periodLayout = new QGridLayout(period);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期从"), period));
    dates->addWidget(m_startDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), period));
    dates->addWidget(m_endDate);
    dates->addStretch();
    periodLayout->addLayout(dates, 0, 0);
    periodLayout->addWidget(
        note(QStringLiteral("* 清除数据库中会员操作记录及统计信息表该时间段内所有数据."), period),
        1, 0);
    periodLayout->addWidget(clearPeriodButton, 0, 1);
    periodLayout->setColumnStretch(0, 1);

    // Clearing one member.
    auto* member =
        named(new QGroupBox(QStringLiteral(" 数据清空(单个会员) "), this), "memberGroupBox");
    m_memberNo = named(new QLineEdit(member), "memberNoLineEdit");
    // The event filter lets Enter in the number field run clearMember.
    installMemberNumberFilter(m_memberNo);
    m_memberNo->installEventFilter(this);
    auto* clearMemberButton =
        button(QStringLiteral("清空数据 (&C)"), "clearMemberPushButton", member);
    auto* readCardButton = button(QStringLiteral("读IC卡(F2)"), "readCardPushButton", member);
    auto* memberLayout = new QGridLayout(member);
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("会员编号："), member));
    number->addWidget(m_memberNo, 1);
    memberLayout->addLayout(number, 0, 0);
    memberLayout->addWidget(
        note(QStringLiteral("* 清除数据库中该会员的所有数据, 该操作会引起统计表的数据发生变化."),
             member),
        1, 0);
    memberLayout->addWidget(clearMemberButton, 0, 1);
    memberLayout->addWidget(readCardButton, 1, 1);
    memberLayout->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(files);
    layout->addWidget(upkeep);
    layout->addWidget(period);
    layout->addWidget(member);

    connect(backupBrowse, &QPushButton::clicked, this, &DatabaseManager::chooseBackupFile);
    connect(restoreBrowse, &QPushButton::clicked, this, &DatabaseManager::chooseRestoreFile);
    connect(autoBrowse, &QPushButton::clicked, this, &DatabaseManager::chooseAutoBackupFolder);
    connect(m_autoBackup, &QCheckBox::clicked, this, &DatabaseManager::autoBackupClicked);
    connect(backupButton, &QPushButton::clicked, this, &DatabaseManager::backup);
    connect(restoreButton, &QPushButton::clicked, this, &DatabaseManager::restore);
    connect(compactButton, &QPushButton::clicked, this, &DatabaseManager::compact);
    connect(initialiseButton, &QPushButton::clicked, this, &DatabaseManager::initialise);
    connect(clearPeriodButton, &QPushButton::clicked, this, &DatabaseManager::clearPeriod);
    connect(clearMemberButton, &QPushButton::clicked, this, &DatabaseManager::clearMember);
    // The button and the F2 shortcut both run pressF2.
    connect(readCardButton, &QPushButton::clicked, this, &DatabaseManager::pressF2);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            &DatabaseManager::pressF2);

    // What the exit backup will do, not a default of the screen's own.
    const AutoBackupSetting setting =
        AutoBackupSetting::read(m_context.sysconfig(), m_context.installation());
    m_autoBackup->setChecked(setting.enabled);
    m_autoBackupPath->setText(setting.folder);
    resize(620, 560);
}

DatabaseManager::~DatabaseManager() = default;

DatabaseMaintenance DatabaseManager::maintenance() const
{
    // Built on each call from the context's current database, installation, clock and rights.
    return DatabaseMaintenance(m_context.database(), m_context.installation(), m_context.clock(),
                               m_context.rights);
}

bool DatabaseManager::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter in the member number field are taken. Returning true stops the key
    // there, so neither the line edit nor the dialog receives it. Every other event goes on to
    // QDialog.
    if (watched == m_memberNo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            clearMember();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// field carries a DatabaseMaintenance::Field value from a refusal's focus. A value with no case
// here moves no focus.
void DatabaseManager::focusField(int field)
{
    switch (static_cast<Field>(field)) {
        case Field::BackupPath:
            m_backupPath->setFocus();
            break;
        case Field::RestorePath:
            m_restorePath->setFocus();
            break;
        case Field::StartDate:
            m_startDate->setFocus();
            break;
        case Field::EndDate:
            m_endDate->setFocus();
            break;
        case Field::MemberNo:
            m_memberNo->setFocus();
            break;
    }
}

void DatabaseManager::chooseBackupFile()
{
    const QString chosen = FileDialog::getSaveFileName(
        this, QStringLiteral("数据库备份"), QStringLiteral("备份文件 (*.bak)"), QString());
    if (chosen.isEmpty()) {
        return;
    }
    // What backup later uses is the text shown here, that is backupFileFor's result, not the raw
    // chosen name.
    m_backupPath->setText(DatabaseMaintenance::backupFileFor(chosen));
}

void DatabaseManager::chooseRestoreFile()
{
    const QString chosen = FileDialog::getOpenFileName(
        this, QStringLiteral("数据库还原"), QStringLiteral("备份文件 (*.bak);;所有文件 (*)"));
    if (chosen.isEmpty()) {
        return;
    }
    m_restorePath->setText(chosen);
    // Once a file is chosen, the path can no longer be typed over.
    m_restorePath->setReadOnly(true);
}

void DatabaseManager::chooseAutoBackupFolder()
{
    const QString chosen = FileDialog::getExistingDirectory(
        this, AutoBackupSetting::ChooseFolderCaption, m_autoBackupPath->text());
    // A cancelled chooser leaves the folder shown as it was.
    if (!chosen.isEmpty()) {
        m_autoBackupPath->setText(chosen);
    }
    // An empty folder, whether cleared or never set, also unticks the automatic backup.
    if (m_autoBackupPath->text().trimmed().isEmpty()) {
        m_autoBackup->setChecked(false);
    }
}

void DatabaseManager::autoBackupClicked(bool checked)
{
    // Ticking with no folder is refused at once: the message is shown and the tick is taken back.
    // Unticking is not checked.
    if (checked && m_autoBackupPath->text().trimmed().isEmpty()) {
        MessageBox::informationUntimed(this, AutoBackupSetting::NoFolderMessage);
        m_autoBackup->setChecked(false);
    }
}

bool DatabaseManager::settleAutoBackup()
{
    // Ticked with a folder, or unticked, is saved and closes. Ticked with no folder asks for a
    // folder; if the chooser is cancelled the folder stays empty, so the box is unticked,
    // enabled=false is saved and false keeps the screen open.
    AutoBackupSetting setting{m_autoBackup->isChecked(), m_autoBackupPath->text().trimmed()};
    bool mayClose = true;
    if (setting.enabled && setting.folder.isEmpty()) {
        MessageBox::informationUntimed(this, AutoBackupSetting::NoFolderMessage);
        const QString chosen =
            FileDialog::getExistingDirectory(this, AutoBackupSetting::ChooseFolderCaption);
        if (!chosen.isEmpty()) {
            m_autoBackupPath->setText(chosen);
        }
        setting.folder = m_autoBackupPath->text().trimmed();
        mayClose = !setting.folder.isEmpty();
        m_autoBackup->setChecked(mayClose);
        setting.enabled = mayClose;
    }
    saveAutoBackup(this, m_context, setting);
    return mayClose;
}

void DatabaseManager::reject()
{
    // Esc and the window's close button reach this too, through QDialog.
    if (settleAutoBackup()) {
        QDialog::reject();
    }
}

void DatabaseManager::backup()
{
    // With no path chosen there is no backup, and no warning is asked.
    if (m_backupPath->text().isEmpty()) {
        return;
    }
    if (const auto done =
            runBusy(this, m_buttons, [&] { return maintenance().backup(m_backupPath->text()); })) {
        MessageBox::informationUntimed(this, *done);
    }
}

void DatabaseManager::restore()
{
    if (m_restorePath->text().isEmpty()) {
        return;
    }
    // No warning is asked before a restore; after a refusal the screen stays as it was.
    const auto done =
        runBusy(this, m_buttons, [&] { return maintenance().restore(m_restorePath->text()); });
    if (!done) {
        return;
    }
    // The restored file's cards carry its own tag.
    m_context.SDID = done->installationTag;
    MessageBox::informationUntimed(this, done->message);
    m_restored = true;
    // The exit follows at once; the settings are kept when they may be.
    const AutoBackupSetting setting{m_autoBackup->isChecked(), m_autoBackupPath->text().trimmed()};
    if (!(setting.enabled && setting.folder.isEmpty())) {
        saveAutoBackup(this, m_context, setting);
    }
    // done(Accepted) closes without passing through reject, so settleAutoBackup's folder question
    // is skipped; a ticked box with no folder is simply not saved.
    QDialog::done(QDialog::Accepted);
}

void DatabaseManager::compact()
{
    // Compaction asks the warning but has no check of its own before it.
    if (!warned(this)) {
        return;
    }
    if (const auto done = runBusy(this, m_buttons, [&] { return maintenance().compact(); })) {
        MessageBox::informationUntimed(this, *done);
    }
}

bool DatabaseManager::allowedAndWarned(const Result<>& allowed)
{
    if (!allowed) {
        showRefusal(this, allowed.refusal());
        // The focus is moved only when the refusal names a field.
        if (allowed.refusal().hasFocus()) {
            focusField(allowed.refusal().focus);
        }
        return false;
    }
    return warned(this);
}

void DatabaseManager::initialise()
{
    DatabaseMaintenance service = maintenance();
    // The same login user goes to the check and to the work.
    const QString user = m_context.session.LoginUser;
    if (!allowedAndWarned(service.checkInitialise(user))) {
        return;
    }
    if (const auto done = runBusy(this, m_buttons, [&] { return service.initialise(user); })) {
        MessageBox::informationUntimed(this, done->message);
    }
}

void DatabaseManager::clearPeriod()
{
    DatabaseMaintenance service = maintenance();
    // The dates are read once, so the check and the clearing see the same range; the date edits
    // are not among the buttons BusyScope disables.
    const QDate from = m_startDate->date();
    const QDate to = m_endDate->date();
    if (!allowedAndWarned(service.checkPeriod(from, to))) {
        return;
    }
    if (const auto done = runBusy(this, m_buttons, [&] { return service.clearPeriod(from, to); })) {
        MessageBox::informationUntimed(this, done->message);
    }
}

void DatabaseManager::clearMember()
{
    DatabaseMaintenance service = maintenance();
    // The number is read once, so the check and the clearing use the same value.
    const QString number = m_memberNo->text();
    if (!allowedAndWarned(service.checkMember(number))) {
        return;
    }
    if (const auto done = runBusy(this, m_buttons, [&] { return service.clearMember(number); })) {
        MessageBox::informationUntimed(this, done->message);
    }
}

void DatabaseManager::pressF2()
{
    // Without IC cards, F2 only moves the focus to the number field for typing.
    if (!m_context.flags.IsICCard) {
        m_memberNo->setFocus();
        return;
    }
    // A card's number is put in the field and goes straight into clearMember, which still runs its
    // check and asks the warning.
    const std::optional<QString> number = readMemberCard(this, m_context);
    if (!number) {
        return;
    }
    m_memberNo->setText(*number);
    clearMember();
}
