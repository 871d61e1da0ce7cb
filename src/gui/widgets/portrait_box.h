#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPixmap>

// A member's portrait fitted into its box; a click while it shows one opens
// the picture at full size in the picture viewer.
class PortraitBox : public QLabel {
    Q_OBJECT

public:
    explicit PortraitBox(QWidget* parent = nullptr);

    // Bytes that are no picture show nothing, as no photo does.
    void setPhoto(const QByteArray& bytes);
    void clearPhoto() { setPhoto({}); }
    bool hasPhoto() const { return !m_picture.isNull(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QByteArray m_bytes;
    QPixmap m_picture;
};
