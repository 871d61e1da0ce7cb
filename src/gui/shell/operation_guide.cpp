/*
 * Shows the operation guide dialog: nine numbered step buttons in rows of three, joined by drawn
 * arrows, plus a painted picture of one sale at the till. Each step opens the ScreenEntry whose
 * caption it names, after the same rights check the menu uses. The last step closes the dialog and
 * asks for the till through a signal. done writes the "don't show" box back to [FormAutoClose]
 * operationguide on every way out.
 */
#include "gui/shell/operation_guide.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/shell/help_key.h"
#include "gui/widgets/refusal_message.h"

namespace {

// text is the button label, with & marking its mnemonic digit. caption must equal a menu entry's
// caption for the screen to be found. hint, when set, becomes the tooltip.
struct Step {
    const char16_t* text;
    const char16_t* caption;  // the menu entry it opens; null for the till
    const char16_t* hint;
};

// Order here is the order on screen and the 1-based number in each button's object name.
constexpr Step Steps[] = {
    {u"&1 本店信息", u"本单位信息", nullptr},
    {u"&2 用户管理", u"系统用户管理", nullptr},
    {u"&3 会员设置", u"会员等级设置", nullptr},
    {u"&4 系统参数", u"系统参数配置", u"(会员卡类别,充值方式,打印设置)"},
    {u"&5 用户参数", u"用户参数配置", nullptr},
    {u"&6 商品管理", u"商品品种管理", nullptr},
    {u"&7 商品入库", u"商品入库", nullptr},
    {u"&8 会员开卡", u"会员发卡", nullptr},
    {u"&9 前台收银", nullptr, nullptr},
};
// With nine steps and three per row, buildSteps fills rows 0 to 2.
constexpr int StepsPerRow = 3;

const QColor Ink(0x2f, 0x6f, 0xb7);

// A 36x16 transparent arrow: a 3-pixel shaft from x 2 to 24 at y 8, and a filled head from x 22 to
// the tip at 34.
QPixmap arrowPicture()
{
    QPixmap picture(36, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ink, 3));
    painter.drawLine(2, 8, 24, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawPolygon(QPolygon({QPoint(22, 2), QPoint(34, 8), QPoint(22, 14)}));
    return picture;
}

// The till's way through one sale, boxes joined by arrows.
QPixmap flowPicture()
{
    const QStringList stages = {QStringLiteral("会员刷卡"), QStringLiteral("选择商品"),
                                QStringLiteral("结算收款"), QStringLiteral("打印小票"),
                                QStringLiteral("完成交易")};
    constexpr int BoxWidth = 86;
    constexpr int BoxHeight = 38;
    constexpr int Gap = 40;
    constexpr int Margin = 6;
    // Example: 5 stages give 6*2 + 5*86 + 4*40 = 602 pixels wide and 38 + 12 = 50 high.
    const int width = Margin * 2 + stages.size() * BoxWidth + (stages.size() - 1) * Gap;
    QPixmap picture(width, BoxHeight + Margin * 2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap arrow = arrowPicture();
    for (int i = 0; i < stages.size(); ++i) {
        // Box i starts at x = 6 + i*126, so the boxes are 86 wide with 40-pixel gaps between them.
        const QRect box(Margin + i * (BoxWidth + Gap), Margin, BoxWidth, BoxHeight);
        painter.setPen(QPen(Ink, 2));
        painter.setBrush(QColor(0xe8, 0xf1, 0xfb));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, stages.at(i));
        if (i + 1 < stages.size()) {
            // The arrow is centred in the gap. For box 0, right() is 91 because QRect's right edge
            // is inclusive; (40-36)/2 + 1 = 3 puts the arrow at x 94 to 129 inside the gap of 92
            // to 131. The y is 24 - 8 = 16.
            painter.drawPixmap(box.right() + (Gap - arrow.width()) / 2 + 1,
                               box.center().y() - arrow.height() / 2, arrow);
        }
    }
    return picture;
}

QLabel* pictureLabel(const QPixmap& picture, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The default list is every screen the program registers.
OperationGuide::OperationGuide(AppContext& context, QWidget* parent)
    : OperationGuide(context, allScreens(), parent)
{
}

OperationGuide::OperationGuide(AppContext& context, QList<ScreenEntry> screens, QWidget* parent)
    : QDialog(parent), m_context(context), m_screens(std::move(screens))
{
    setObjectName(QStringLiteral("operationGuideDialog"));
    setWindowTitle(QStringLiteral("操作向导"));

    auto* heading = new QLabel(QStringLiteral("请按以下步骤使用软件"), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_dontShow = new QCheckBox(QStringLiteral("下次登录不显示本界面"), this);
    m_dontShow->setObjectName(QStringLiteral("dontShowCheckBox"));
    // A missing key reads as true, so the box starts checked.
    m_dontShow->setChecked(
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::operationguide, true));
    auto* exit = new QPushButton(QStringLiteral("退  出 (&E)"), this);
    exit->setObjectName(QStringLiteral("exitPushButton"));
    // Not a default button, so Enter does not close the guide.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_dontShow);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(buildSteps());
    layout->addWidget(buildFlow());
    layout->addLayout(bottom);
}

QWidget* OperationGuide::buildSteps()
{
    auto* group = new QGroupBox(QStringLiteral("第一次使用请按以下步骤操作"), this);
    group->setObjectName(QStringLiteral("stepsGroupBox"));
    auto* grid = new QGridLayout(group);
    auto* start = new QLabel(QStringLiteral("打开软件"), group);
    start->setObjectName(QStringLiteral("startLabel"));
    grid->addWidget(start, 0, 0);
    const QPixmap arrow = arrowPicture();
    int number = 0;
    // Grid example: step index 0 goes to row 0, with its arrow in column 1 and its button in
    // column 2; index 4 goes to row 1, columns 3 and 4. Only row 0 has the "打开软件" label in column
    // 0.
    for (const Step& step : Steps) {
        const int row = number / StepsPerRow;
        const int column = 1 + (number % StepsPerRow) * 2;
        ++number;
        grid->addWidget(pictureLabel(arrow, group), row, column);
        auto* button = new QPushButton(QString::fromUtf16(step.text), group);
        // number has already been incremented, so names run step1PushButton to step9PushButton.
        button->setObjectName(QStringLiteral("step%1PushButton").arg(number));
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
        if (step.hint != nullptr) {
            button->setToolTip(QString::fromUtf16(step.hint));
        }
        grid->addWidget(button, row, column + 1);
        if (step.caption == nullptr) {
            // accept() runs done(), which writes the setting before the signal goes out.
            connect(button, &QPushButton::clicked, this, [this] {
                accept();
                emit frontDeskRequested();
            });
            continue;
        }
        const QString caption = QString::fromUtf16(step.caption);
        // The button is enabled only if some entry in m_screens has this caption.
        const bool built =
            std::any_of(m_screens.cbegin(), m_screens.cend(),
                        [&caption](const ScreenEntry& entry) { return entry.caption == caption; });
        // A screen this build lacks: nothing to open, whatever the rights.
        button->setEnabled(built);
        connect(button, &QPushButton::clicked, this, [this, caption] { openStep(caption); });
    }
    return group;
}

QWidget* OperationGuide::buildFlow()
{
    auto* group = new QGroupBox(QStringLiteral("收银流程图"), this);
    group->setObjectName(QStringLiteral("flowGroupBox"));
    auto* picture = pictureLabel(flowPicture(), group);
    picture->setObjectName(QStringLiteral("flowPictureLabel"));
    (new QVBoxLayout(group))->addWidget(picture);
    return group;
}

void OperationGuide::openStep(const QString& caption)
{
    // As the menu would have it: a disabled entry opens nothing.
    if (const Result<> allowed = m_context.rights.require(caption); !allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    // The first entry with the caption wins. A caption that is not found does nothing.
    for (const ScreenEntry& entry : std::as_const(m_screens)) {
        if (entry.caption == caption) {
            {
                // The help scope ends with the inner block, so F1 leaves this screen before
                // memberChanged is emitted.
                const HelpScreenScope help(this, caption);
                entry.open(this, m_context);
            }
            if (entry.clearsMember) {
                emit memberChanged();
            }
            return;
        }
    }
}

void OperationGuide::done(int result)
{
    // The box's current state is written on every close, whether by accept, by reject or by the
    // close box.
    Sysconfig config = m_context.sysconfig();
    // A read-only file only means the guide shows again next time.
    if (!config.writeBool(SysconfigKeys::FormAutoClose::operationguide, m_dontShow->isChecked())) {
        // The failure is only logged, and the dialog still closes.
        qWarning("operation guide: %s", qPrintable(config.lastError()));
    }
    QDialog::done(result);
}
