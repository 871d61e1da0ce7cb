#pragma once

#include <QDialog>

class AppContext;
class QGroupBox;

// "关于软件": the product title and the version of [BasicConfiguration]
// Version. The upper group drags the window; a double click closes it.
class AboutSoftware : public QDialog {
    Q_OBJECT

public:
    explicit AboutSoftware(AppContext& context, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QGroupBox* m_group = nullptr;
};
