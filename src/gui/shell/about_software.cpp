/*
 * Builds the about box: a title group with the product name and the configured version, and a back
 * button that rejects. A WindowDragger watches the group so the window can be dragged by it, and
 * the dialog's own event filter on the group turns a double click there into reject. Double clicks
 * on the rest of the dialog reach mouseDoubleClickEvent, which also rejects.
 */
#include "gui/shell/about_software.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/widgets/window_dragger.h"

AboutSoftware::AboutSoftware(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("aboutSoftwareDialog"));
    setWindowTitle(QStringLiteral("关于软件"));

    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("titleGroupBox"));
    auto* product = new QLabel(QStringLiteral("会员卡务中心"), m_group);
    product->setObjectName(QStringLiteral("productLabel"));
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    // The version is read from Sysconfig once, here. A later change shows only in a newly opened
    // box.
    auto* version =
        new QLabel(QStringLiteral("Version:") +
                       context.sysconfig().readString(SysconfigKeys::BasicConfiguration::Version),
                   m_group);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    auto* inGroup = new QVBoxLayout(m_group);
    inGroup->setContentsMargins(30, 20, 30, 20);
    inGroup->addWidget(product);
    inGroup->addWidget(version);
    // The labels pass their clicks on to the group, which drags the window.
    for (QLabel* label : {product, version}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    auto* back = new QPushButton(QStringLiteral("返  回"), this);
    back->setObjectName(QStringLiteral("returnPushButton"));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    // A fixed size constraint makes the dialog take its layout's size hint and stay unresizable.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* dragger = new WindowDragger(this);
    dragger->watch(m_group);
    // Double clicks on the group are seen by eventFilter before the group handles them.
    m_group->installEventFilter(this);
}

bool AboutSoftware::eventFilter(QObject* watched, QEvent* event)
{
    // Only double clicks on the group are consumed. Every other event and object goes on to the
    // base filter.
    if (watched == m_group && event->type() == QEvent::MouseButtonDblClick) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutSoftware::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    reject();
}
