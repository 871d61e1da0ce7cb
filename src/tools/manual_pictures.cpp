// corvantis-pictures OUTDIR: the manual's pictures of every screen, made on
// a demonstration installation in a temporary folder and written as
// OUTDIR/<anchor>.png, with OUTDIR/help_pictures.qrc listing them for the
// program's resources. The build runs it offscreen; the moment, the sample
// seed and the window sizes are fixed, so a picture changes only when its
// screen does. CORVANTIS_PICTURES_TIMES=1 prints how long each screen took.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/sample/demo_installation.h"
#include "core/shell/app_context.h"
#include "core/shell/shell_lifecycle.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/front_desk_panel.h"
#include "gui/shell/application.h"
#include "gui/shell/help_topics.h"
#include "gui/shell/login_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"

namespace {

// The day the pictures are taken: every date and time on a screen.
const QDateTime Moment(QDate(2026, 6, 15), QTime(10, 30));
constexpr quint32 Seed = 20260615;
// How long a screen may take to come up before it counts as missing.
constexpr int OpenTimeoutMs = 5000;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void pressEnter(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

template <typename T>
T* shownChild(QWidget* parent, const QString& name)
{
    for (T* child : parent->findChildren<T*>(name)) {
        if (child->isVisibleTo(parent) && child->isEnabled()) {
            return child;
        }
    }
    return nullptr;
}

class Photographer {
public:
    Photographer(QString outDir, QString member)
        : m_out(std::move(outDir)), m_member(std::move(member))
    {
    }

    bool save(QWidget* widget, const QString& anchor)
    {
        settle();
        const QPixmap picture = widget->grab();
        const QString path = m_out + QLatin1Char('/') + anchor + QStringLiteral(".png");
        if (picture.isNull() || !picture.save(path, "PNG")) {
            err() << "cannot write " << path << '\n';
            return false;
        }
        m_written << anchor;
        return true;
    }

    // Runs `open` (which may block in a dialog's exec()) and pictures the
    // first modal window it brings up, then closes that window.
    bool pictureModal(const QString& anchor, const std::function<void()>& open,
                      const std::function<void(QWidget*)>& fill)
    {
        QEventLoop loop;
        bool opened = false;
        bool returned = false;
        QPointer<QWidget> shot;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Filled only once it is the active window: where the focus
            // ends (and its caret with it) must not depend on timing.
            if (!opened && modal != nullptr && modal->isVisible() && modal->isActiveWindow()) {
                opened = true;
                poll.stop();
                shot = modal;
                // A window the filling itself brings up (a refusal's own
                // dialog) is closed, so the filling comes back.
                QTimer nested;
                nested.setInterval(50);
                QObject::connect(&nested, &QTimer::timeout, &loop, [&shot] {
                    QWidget* other = QApplication::activeModalWidget();
                    if (other != nullptr && other != shot) {
                        closeWindow(other);
                    }
                });
                nested.start();
                fill(modal);
                nested.stop();
                // Without an anchor the window is only passed (fill ends it).
                if (!anchor.isEmpty()) {
                    save(modal, anchor);
                }
                if (shot && shot->isVisible()) {
                    closeWindow(shot);
                }
            } else if (!opened && waited.elapsed() > OpenTimeoutMs) {
                poll.stop();
                err() << anchor << ": no window came up\n";
                opened = true;
                // A window that never became active still holds open() in
                // its exec(): close it, or the run would wait for ever.
                if (modal != nullptr) {
                    closeWindow(modal);
                }
            }
            if (opened && returned) {
                loop.quit();
            }
        });
        QTimer::singleShot(0, &loop, [&] {
            poll.start();
            open();
            returned = true;
            if (opened) {
                loop.quit();
            }
        });
        loop.exec();
        closeStrays();
        if (qEnvironmentVariableIsSet("CORVANTIS_PICTURES_TIMES")) {
            err() << anchor << ' ' << waited.elapsed() << " ms\n";
        }
        return anchor.isEmpty() || m_written.contains(anchor);
    }

    // Screens that start empty get the demonstration member and their
    // query run, as an operator would, so the picture shows them at work.
    void fillScreen(QWidget* screen) const
    {
        for (const char* name :
             {"numberLineEdit", "memberNumberLineEdit", "memberNoLineEdit", "lookupLineEdit"}) {
            if (auto* edit = shownChild<QLineEdit>(screen, QString::fromLatin1(name));
                edit != nullptr && edit->text().isEmpty() && !edit->isReadOnly()) {
                edit->setFocus();
                edit->setText(m_member);
                pressEnter(edit);
                break;
            }
        }
        if (auto* query = shownChild<QPushButton>(screen, QStringLiteral("queryPushButton"))) {
            query->click();
        }
    }

    QStringList written() const { return m_written; }

private:
    static void closeWindow(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();
        } else {
            window->close();
        }
    }

    // Anything a screen left open (a second window, a window opened
    // without waiting) goes before the next one.
    static void closeStrays()
    {
        for (int round = 0; round < 5; ++round) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                break;
            }
            closeWindow(modal);
            settle();
        }
    }

    QString m_out;
    QString m_member;
    QStringList m_written;
};

bool writeResourceList(const QString& outDir, const QStringList& anchors)
{
    QString text = QStringLiteral(
        "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n"
        "  <qresource prefix=\"/installation\">\n");
    for (const QString& anchor : anchors) {
        text += QStringLiteral("    <file alias=\"%1/%2.png\">%2.png</file>\n")
                    .arg(QString::fromUtf16(HelpPictureFolder), anchor);
    }
    text += QStringLiteral("  </qresource>\n</RCC>\n");
    QSaveFile file(outDir + QStringLiteral("/help_pictures.qrc"));
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

QString barcodeOf(AppContext& context, int row)
{
    QSqlQuery query(context.database().connection());
    query.prepare(QStringLiteral("SELECT Barcode FROM ProductInfo ORDER BY ProCode"));
    if (!query.exec()) {
        return {};
    }
    for (int i = 0; query.next(); ++i) {
        if (i == row) {
            return query.value(0).toString();
        }
    }
    return {};
}

int run(const QString& outDir)
{
    if (!QDir().mkpath(outDir)) {
        err() << "cannot make " << outDir << '\n';
        return 1;
    }
    // Pictures of screens that are gone must not ship.
    for (const QString& old : QDir(outDir).entryList({QStringLiteral("*.png")}, QDir::Files)) {
        QFile::remove(outDir + QLatin1Char('/') + old);
    }

    QTemporaryDir temporary;
    const QString root = temporary.filePath(QStringLiteral("demo"));
    const Result<DemoSummary> demo = DemoInstallation(root, Moment, Seed).make();
    if (!demo || demo->cardMembers.size() < 2) {
        err() << "demonstration installation: " << (demo ? QString() : demo.refusal().message)
              << '\n';
        return 1;
    }
    {
        Sysconfig config(Installation(root).sysconfigPath());
        // The guide would cover the window after login; the change window
        // is what the till's settlement is to show.
        if (!config.writeBool(SysconfigKeys::FormAutoClose::operationguide, true) ||
            !config.writeBool(SysconfigKeys::UserConfiguration::ShowWindows, true) ||
            // Shown on the database screen: a fixed folder, not the temporary one.
            !config.writeString(SysconfigKeys::BasicConfiguration::AutoBackupPath,
                                QStringLiteral("/home/shop/会员卡务中心/Backup"))) {
            err() << "cannot write Sysconfig.ini: " << config.lastError() << '\n';
            return 1;
        }
    }

    AppContext context(Installation(root), std::make_shared<FixedClock>(Moment));
    const Result<QStringList> store = ShellLifecycle::openStore(context);
    if (!store) {
        err() << store.refusal().message << '\n';
        return 1;
    }
    // No box may stop the run: they are recorded, not shown.
    MessageBox::setRecording(true);
    InputBox::clearQueue();

    // A member with money and counts.
    Photographer photographer(outDir, demo->cardMembers.at(1));
    MainWindow window(context);
    window.setWindowTitle(ShellLifecycle::windowCaption(context.sysconfig()));
    {
        // The first start asks admin for a password; then the login as
        // every later start shows it.
        LoginDialog firstRun(context, &window);
        for (const char* name : {"userLineEdit", "passwordLineEdit"}) {
            firstRun.findChild<QLineEdit*>(QString::fromLatin1(name))
                ->setText(QStringLiteral("demo"));
        }
        firstRun.findChild<QPushButton*>(QStringLiteral("loginPushButton"))->click();
        if (firstRun.result() != QDialog::Accepted) {
            err() << "cannot log in as admin\n";
            return 1;
        }
        LoginDialog login(context, &window);
        login.findChild<QLineEdit*>(QStringLiteral("userLineEdit"))
            ->setText(QStringLiteral("admin"));
        login.show();
        photographer.save(&login, QStringLiteral("login"));
        login.close();
    }
    window.resize(950, 730);
    window.show();
    window.startSession();
    settle();

    // The till with the member and two goods in the basket.
    if (!window.isFrontDeskShown()) {
        window.toggleFrontDesk();
    }
    FrontDeskPanel* till = window.frontDesk();
    if (auto* lookup = till->findChild<QLineEdit*>(QStringLiteral("lookupLineEdit"))) {
        lookup->setText(demo->cardMembers.at(1));
        till->lookUp();
    }
    if (auto* barcode = till->findChild<QLineEdit*>(QStringLiteral("barcodeLineEdit"))) {
        for (int row : {0, 3}) {
            barcode->setText(barcodeOf(context, row));
            photographer.pictureModal(
                QString(), [barcode] { pressEnter(barcode); },
                [](QWidget* quantity) {
                    if (auto* ok =
                            shownChild<QPushButton>(quantity, QStringLiteral("okPushButton"))) {
                        ok->click();
                    }
                });
        }
    }
    photographer.save(&window, QStringLiteral("front-desk"));
    if (context.flags.ShowWindows) {
        photographer.pictureModal(
            QStringLiteral("change-window"), [till] { till->settle(); }, [](QWidget*) {});
    }
    photographer.pictureModal(
        QStringLiteral("count-consumption"), [till] { till->startCountConsumption(); },
        [](QWidget*) {});

    // Screens reached from the till: already pictured above.
    const QStringList done = photographer.written();
    // Forms for new records stay empty, as they open.
    const QStringList leftEmpty{QStringLiteral("card-issue"), QStringLiteral("batch-cards")};
    QStringList missing;
    for (const HelpTopic& topic : helpTopics()) {
        if (!topic.hasPicture || done.contains(topic.anchor)) {
            continue;
        }
        QAction* entry = window.menuAction(topic.caption);
        if (entry == nullptr || !entry->isEnabled()) {
            missing << topic.anchor + QStringLiteral(" (no menu entry)");
            continue;
        }
        const bool fill = !leftEmpty.contains(topic.anchor);
        if (!photographer.pictureModal(
                topic.anchor, [entry] { entry->trigger(); },
                [&photographer, fill](QWidget* screen) {
                    if (fill) {
                        photographer.fillScreen(screen);
                    }
                })) {
            missing << topic.anchor;
        }
    }
    QStringList anchors = photographer.written();
    anchors.removeDuplicates();
    anchors.sort();
    if (!writeResourceList(outDir, anchors)) {
        err() << "cannot write " << outDir << "/help_pictures.qrc\n";
        return 1;
    }
    for (const QString& anchor : missing) {
        err() << "no picture: " << anchor << '\n';
    }
    window.hide();
    return 0;
}

}  // namespace

// The offscreen platform's notes on every window are noise in a build log.
QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")) ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        err() << qFormatLogMessage(type, context, message) << '\n';
        err().flush();
    }
}

int main(int argc, char** argv)
{
    previousHandler = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    setUpApplication();
    // A steady caret: a blinking one would differ from run to run.
    QApplication::setCursorFlashTime(0);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        err() << "usage: corvantis-pictures OUTDIR\n";
        return 2;
    }
    // A screen that cannot be closed must fail the build, not hang it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &app, [] {
        err() << "corvantis-pictures: still running after 10 minutes, giving up\n";
        err().flush();
        std::_Exit(1);
    });
    watchdog.start(10 * 60 * 1000);
    return run(QDir(arguments.at(1)).absolutePath());
}
