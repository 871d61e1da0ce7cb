#include "gui/widgets/picture_viewer.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/widgets/window_dragger.h"

PictureViewer::PictureViewer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Image"));
    setWindowTitle(QStringLiteral("图像"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("pictureLabel"));
    m_label->setToolTip(QStringLiteral("提示: 点击可拖动, 双击可关闭."));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* dragger = new WindowDragger(this);
    dragger->watch(m_label);
}

bool PictureViewer::setPicture(const QByteArray& bytes)
{
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        return false;
    }
    setPicture(picture);
    return true;
}

void PictureViewer::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    m_label->setPixmap(picture);
    m_label->setFixedSize(picture.deviceIndependentSize().toSize());
    adjustSize();
}

void PictureViewer::view(QWidget* parent, const QByteArray& bytes)
{
    PictureViewer viewer(parent);
    if (viewer.setPicture(bytes)) {
        viewer.exec();
    }
}

void PictureViewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnMainWindow();
}

void PictureViewer::centreOnMainWindow()
{
    // The outermost window above the caller, also when a screen over the
    // main window opens the viewer.
    const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    while (main != nullptr && main->parentWidget() != nullptr) {
        main = main->parentWidget()->window();
    }
    if (main == nullptr) {
        return;
    }
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(main->frameGeometry().center());
    move(placed.topLeft());
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
