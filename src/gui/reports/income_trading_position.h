#pragma once

#include <QDialog>

// "经营状况": its caption over two empty frames; reads and writes nothing.
class TradingPosition : public QDialog {
    Q_OBJECT

public:
    explicit TradingPosition(QWidget* parent = nullptr);
};
