/*
 * Polls a card reader from a frameless modal dialog that shows a card-over-reader picture painted
 * in code. The constructor builds the picture label, watches it for double clicks and dragging,
 * and sets up a single-shot timer. showEvent centres the dialog and starts the timer. Each poll
 * asks the subclass's pollCard once, then either restarts the timer or stores the decimal form of
 * the UID and accepts. done stops the timer on every close. A new wait starts only after an empty
 * poll returns, so polls never overlap.
 */
#include "gui/card/card_poll_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "core/card/card_service.h"
#include "core/shell/app_context.h"
#include "gui/widgets/window_dragger.h"

namespace {

// A member card held over a reader, drawn here so the dialogs need no files.
QPixmap cardPicture()
{
    // The picture's size becomes the dialog's size, through the layout's zero margins and
    // setFixedSize(sizeHint()).
    const QSize size(360, 220);
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xF4, 0xF6, 0xFA));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The reader.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3A, 0x3F, 0x4A));
    painter.drawRoundedRect(QRectF(110, 158, 140, 50), 10, 10);
    painter.setBrush(QColor(0x5C, 0xD6, 0x5C));
    painter.drawEllipse(QPointF(230, 183), 5, 5);

    // The card, tilted over it.
    painter.save();
    // The card is drawn about the origin, moved to (180, 102) and turned 8 degrees anticlockwise.
    // Its rectangle (-90, -55, 180, 110) is therefore centred on that point.
    painter.translate(180, 102);
    painter.rotate(-8);
    QLinearGradient fill(-90, -55, 90, 55);
    fill.setColorAt(0, QColor(0x1E, 0x6F, 0xD9));
    fill.setColorAt(1, QColor(0x0B, 0x3C, 0x8C));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(-90, -55, 180, 110), 12, 12);
    painter.setBrush(QColor(0xE8, 0xC3, 0x5A));
    painter.drawRoundedRect(QRectF(-70, -20, 34, 26), 4, 4);
    // Contactless waves.
    painter.setPen(QPen(QColor(255, 255, 255, 210), 3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The three arcs have radii 12, 22 and 32 about (40, 0). drawArc takes angles in sixteenths of
    // a degree, so each arc runs from -45° over 90°, the part that opens to the right.
    for (int i = 0; i < 3; ++i) {
        const qreal r = 12 + 10 * i;
        painter.drawArc(QRectF(40 - r, -r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    // This undoes the translate and rotate, so the caption and frame below use plain pixmap
    // coordinates.
    painter.restore();

    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x2B, 0x2B, 0x2B));
    painter.drawText(QRectF(0, 4, size.width(), 30), Qt::AlignCenter, QStringLiteral("请刷卡"));

    // Borderless: a thin frame keeps it apart from the window below.
    painter.setPen(QColor(0xA0, 0xA8, 0xB8));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1-pixel pen on pixel centres, so the frame covers exactly the
    // outermost row and column.
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pixmap;
}

}  // namespace

// Without a title bar the window can't be moved or closed by the system, hence the dragger and the
// double click below.
CardPollDialog::CardPollDialog(AppContext& context, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_context(context)
{
    setWindowTitle(caption);
    setModal(true);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("pictureLabel"));
    m_picture->setPixmap(cardPicture());
    // eventFilter turns a double click on the picture into reject.
    m_picture->installEventFilter(this);
    (new WindowDragger(this))->watch(m_picture);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    setFixedSize(sizeHint());

    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("pollTimer"));
    // The next poll is only scheduled after the current one returns empty, so a slow reader call
    // never stacks polls.
    m_pollTimer->setSingleShot(true);
    m_pollTimer->setInterval(PollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &CardPollDialog::poll);
}

void CardPollDialog::poll()
{
    // A missing reader (none could be made) finds no card, as a closed one.
    CardService service(m_context.cardReader(), m_context.flags.CardUID, m_context.SDID);
    const QString uid = pollCard(service);
    if (uid.isEmpty()) {
        m_pollTimer->start();
        return;
    }
    // ICUID() returns this converted form, not the raw UID text.
    m_ICUID = HexToDec(uid);
    accept();
}

void CardPollDialog::done(int result)
{
    // Stopping here covers accept, Esc and double click alike, so no poll fires into a closed
    // dialog.
    m_pollTimer->stop();
    QDialog::done(result);
}

void CardPollDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnMainWindow();
    // The first poll comes PollIntervalMs (300 ms) after the dialog appears, not at construction.
    m_pollTimer->start();
}

void CardPollDialog::centreOnMainWindow()
{
    // The outermost window above the caller: the main window, also when the
    // card is asked for from a screen opened over it.
    const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // For a dialog opened from a screen that itself sits in a window over the main window, the
    // first step gives that window and the next gives the main window, which has no parent, so the
    // walk stops there.
    while (main != nullptr && main->parentWidget() != nullptr) {
        main = main->parentWidget()->window();
    }
    // Without a parent the dialog stays where Qt puts it.
    if (main == nullptr) {
        return;
    }
    QRect placed(QPoint(), size());
    placed.moveCenter(main->frameGeometry().center());
    // Kept whole on the main window's screen when that window hangs over
    // an edge.
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        // qBound(min, value, max) clamps the left edge into the screen's free area. With room
        // 0–1919 and width 360, the highest left is 1560, so 1700 becomes 1560. qMax keeps max ≥
        // min when the dialog is wider than the room, which pins it to the left edge.
        placed.moveLeft(qBound(room.left(), placed.left(),
                               qMax(room.left(), room.right() - placed.width() + 1)));
        placed.moveTop(qBound(room.top(), placed.top(),
                              qMax(room.top(), room.bottom() - placed.height() + 1)));
    }
    move(placed.topLeft());
}

bool CardPollDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the double click after cancelling.
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
