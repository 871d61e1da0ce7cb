/*
 * Shows one picture in a fixed-size dialog whose label is sized exactly to the picture. The
 * picture is scaled down only when it is larger than the screen room, which is the screen minus a
 * frame and title allowance. setPicture fixes the label size, and adjustSize then fits the dialog
 * around it. On show, the dialog is centred on the outermost window above its parent.
 * WindowDragger handles dragging on the label, while the dialog's own event filter on that label
 * turns a double click into reject().
 */
#include "gui/widgets/picture_viewer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/widgets/window_dragger.h"

namespace {
// Taken off the screen's available size. For example, 1920x1040 available leaves 1904x992 for the
// picture.
constexpr int FrameAllowance = 16;
constexpr int TitleAllowance = 48;
}  // namespace

PictureViewer::PictureViewer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Image"));
    setWindowTitle(QStringLiteral("图像"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("pictureLabel"));
    m_label->setToolTip(QStringLiteral("提示: 点击可拖动, 双击可关闭."));
    m_label->setAlignment(Qt::AlignCenter);
    // Lets the dialog see the label's double clicks.
    m_label->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    // The dialog takes the size of its fixed-size label and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* dragger = new WindowDragger(this);
    dragger->watch(m_label);
}

bool PictureViewer::setPicture(const QByteArray& bytes)
{
    QPixmap picture;
    // Empty or undecodable bytes leave the current picture and label untouched.
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        return false;
    }
    setPicture(picture);
    return true;
}

void PictureViewer::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    // Measured in logical pixels, like the screen room, so a high-DPI pixmap is not judged by its
    // device pixels.
    const QSize natural = picture.deviceIndependentSize().toSize();
    const QSize room = roomOnScreen();
    if (natural.width() <= room.width() && natural.height() <= room.height()) {
        m_label->setPixmap(picture);
        m_label->setFixedSize(natural);
    } else {
        // Too large for the screen: the whole picture, smaller, aspect kept.
        const QSize shown = natural.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // The scaling is done in device pixels and the ratio is set back afterwards, so a ratio of
        // 2 turns 1488x992 into 2976x1984 pixels.
        const qreal ratio = picture.devicePixelRatio();
        // The size already keeps the aspect; scaling to it exactly avoids a
        // second rounding.
        QPixmap scaled =
            picture.scaled(shown * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        m_label->setPixmap(scaled);
        m_label->setFixedSize(shown);
    }
    // Fits the dialog around the label's new fixed size.
    adjustSize();
}

QSize PictureViewer::roomOnScreen() const
{
    // Prefers the parent's screen, so the picture fits the screen the caller is on.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        // With no screen at all there is no limit, and the picture shows at its natural size.
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Room for the window's frame and title bar around the picture.
    return screen->availableGeometry().size() - QSize(FrameAllowance, TitleAllowance);
}

void PictureViewer::view(QWidget* parent, const QByteArray& bytes)
{
    // A stack object: exec blocks until the viewer closes, and the viewer is destroyed on return.
    PictureViewer viewer(parent);
    if (viewer.setPicture(bytes)) {
        viewer.exec();
    }
}

void PictureViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring runs after the base class has shown the dialog at the size that adjustSize fixed.
    centreOnMainWindow();
}

void PictureViewer::centreOnMainWindow()
{
    // The outermost window above the caller, also when a screen over the
    // main window opens the viewer.
    const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // Each step climbs from a window to the window of its parent until a window without a parent
    // is reached.
    while (main != nullptr && main->parentWidget() != nullptr) {
        main = main->parentWidget()->window();
    }
    if (main == nullptr) {
        // Without a parent, the viewer keeps the position the system gives it.
        return;
    }
    // The whole frame, title bar included, is centred.
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(main->frameGeometry().center());
    move(placed.topLeft());
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        reject();
        // The double click is consumed, so the label does not receive it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
