/*
 * Builds the 经营状况 dialog: a centred, bold caption six points larger than the default font, above
 * two named but empty group boxes. Nothing is read or written.
 */
#include "gui/reports/income_trading_position.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TradingPosition::TradingPosition(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tradingPositionDialog"));
    setWindowTitle(QStringLiteral("经营状况"));
    auto* header = new QLabel(QStringLiteral("经营状况"), this);
    header->setObjectName(QStringLiteral("headerLabel"));
    header->setAlignment(Qt::AlignCenter);
    QFont font = header->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    header->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    for (const QString& name : {QStringLiteral("upperGroupBox"), QStringLiteral("lowerGroupBox")}) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(name);
        // Both frames have stretch 1, so they split the height below the caption equally.
        layout->addWidget(frame, 1);
    }
    resize(640, 480);
}
