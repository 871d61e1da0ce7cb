#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

// "图像": a picture (a member photo) at its natural size in a window without
// system buttons, centred on the main window; a picture larger than the
// screen is shown scaled down to fit, aspect kept. The left button drags it,
// a double click closes it. The caller creates it, hands it the picture and
// runs it modally.
class PictureViewer : public QDialog {
    Q_OBJECT

public:
    explicit PictureViewer(QWidget* parent = nullptr);

    // False, and nothing shown, for bytes that are no picture.
    bool setPicture(const QByteArray& bytes);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }

    // Opens a viewer on the bytes and waits until it is closed; bytes that
    // are no picture open nothing.
    static void view(QWidget* parent, const QByteArray& bytes);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreOnMainWindow();
    // The largest picture the screen shows whole, frame included.
    QSize roomOnScreen() const;

    QLabel* m_label;
    QPixmap m_picture;
};
