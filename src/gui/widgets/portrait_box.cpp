/*
 * Displays a member photo scaled into the label's contents. The original bytes are kept so that a
 * left click can open them at full size in PictureViewer. Every resize rescales from the stored
 * pixmap rather than from the shown one, so repeated resizes lose no quality.
 */
#include "gui/widgets/portrait_box.h"

#include <QMouseEvent>

#include "gui/widgets/picture_viewer.h"

PortraitBox::PortraitBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    // The 90x110 floor keeps a portrait shape even when the layout is tight.
    setMinimumSize(90, 110);
    // The picture follows the box, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PortraitBox::setPhoto(const QByteArray& bytes)
{
    m_picture = QPixmap();
    // Empty and undecodable bytes both clear the kept bytes as well, so hasPhoto is false and a
    // click opens nothing.
    if (bytes.isEmpty() || !m_picture.loadFromData(bytes)) {
        m_picture = QPixmap();
        m_bytes.clear();
    } else {
        m_bytes = bytes;
    }
    fit();
}

void PortraitBox::fit()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    setPixmap(
        m_picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PortraitBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void PortraitBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && hasPhoto() &&
        rect().contains(event->position().toPoint())) {
        PictureViewer::view(this, m_bytes);
    }
}
