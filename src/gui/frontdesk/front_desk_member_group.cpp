/*
 * Lays out the member box of the till: two mode radio buttons, a lookup field with query, card and
 * clear buttons, sixteen read-only fields and a portrait. It makes no decisions: each button press
 * and Enter becomes a signal for the panel, and the panel pushes a record back through display or
 * clearDisplay. display and clearDisplay set and reset m_member together with the field texts.
 * Mode is read straight from the radio buttons.
 */
#include "gui/frontdesk/front_desk_member_group.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/widgets/input_filters.h"
#include "gui/widgets/portrait_box.h"

FrontDeskMemberGroup::FrontDeskMemberGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("  会员信息  "), parent)
{
    setObjectName(QStringLiteral("memberGroupBox"));

    m_memberMode = new QRadioButton(QStringLiteral("正式会员"), this);
    m_memberMode->setObjectName(QStringLiteral("memberModeRadioButton"));
    m_memberMode->setToolTip(QStringLiteral("F2可激活此选项"));
    // Member mode is the starting mode. Both buttons share this parent, so Qt's auto-exclusivity
    // keeps exactly one of them checked.
    m_memberMode->setChecked(true);
    m_walkInMode = new QRadioButton(QStringLiteral("非会员制"), this);
    m_walkInMode->setObjectName(QStringLiteral("walkInModeRadioButton"));
    m_walkInMode->setToolTip(QStringLiteral("F3可激活此选项"));

    auto* lookupLabel = new QLabel(QStringLiteral("会员编号:"), this);
    m_lookup = new QLineEdit(this);
    m_lookup->setObjectName(QStringLiteral("lookupLineEdit"));
    m_lookup->setToolTip(QStringLiteral("请输入会员编号或手机号码"));
    m_lookup->setPlaceholderText(QStringLiteral("会员编号/手机号码"));
    // Input methods are turned off for this field, so keystrokes reach it directly instead of
    // going through text composition.
    m_lookup->setAttribute(Qt::WA_InputMethodEnabled, false);
    installMemberNumberFilter(m_lookup);
    // Watched so that focus entering the field is reported as lookupEntered.
    m_lookup->installEventFilter(this);
    lookupLabel->setBuddy(m_lookup);

    auto* query = new QPushButton(QStringLiteral("查询会员(&Q)"), this);
    query->setObjectName(QStringLiteral("queryPushButton"));
    auto* readCard = new QPushButton(QStringLiteral("读IC卡(F2)"), this);
    readCard->setObjectName(QStringLiteral("readCardPushButton"));
    auto* clear = new QPushButton(QStringLiteral("清空信息 (ESC)"), this);
    clear->setObjectName(QStringLiteral("clearPushButton"));
    for (QPushButton* button : {query, readCard, clear}) {
        // Keeps the buttons from acting as auto-default buttons, so Enter in the lookup field only
        // raises returnPressed.
        button->setAutoDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_memberMode);
    top->addWidget(m_walkInMode);
    top->addSpacing(20);
    top->addWidget(lookupLabel);
    top->addWidget(m_lookup, 1);
    top->addWidget(query);
    top->addWidget(readCard);
    top->addWidget(clear);

    // shown() makes each of these read-only and unfocusable, so Tab skips them and only display
    // and clearDisplay change their text.
    m_number = shown(QStringLiteral("memberNumberLineEdit"));
    m_name = shown(QStringLiteral("nameLineEdit"));
    m_balance = shown(QStringLiteral("balanceLineEdit"));
    m_counts = shown(QStringLiteral("countsLineEdit"));
    m_sex = shown(QStringLiteral("sexLineEdit"));
    m_birthday = shown(QStringLiteral("birthdayLineEdit"));
    m_discount = shown(QStringLiteral("discountLineEdit"));
    m_points = shown(QStringLiteral("pointsLineEdit"));
    m_level = shown(QStringLiteral("levelLineEdit"));
    m_email = shown(QStringLiteral("emailLineEdit"));
    m_phone = shown(QStringLiteral("phoneLineEdit"));
    m_idNumber = shown(QStringLiteral("idNumberLineEdit"));
    m_cardType = shown(QStringLiteral("cardTypeLineEdit"));
    m_activation = shown(QStringLiteral("activationLineEdit"));
    m_validUntil = shown(QStringLiteral("validUntilLineEdit"));
    m_remarks = shown(QStringLiteral("remarksLineEdit"));

    auto* fields = new QGridLayout;
    // Fifteen label and field pairs, four to a row. Remarks is kept out so that it gets a
    // full-width row of its own.
    const QList<std::pair<QString, QLineEdit*>> pairs{
        {QStringLiteral("会员编号："), m_number},     {QStringLiteral("顾客姓名："), m_name},
        {QStringLiteral("卡片余额："), m_balance},    {QStringLiteral("消费余次："), m_counts},
        {QStringLiteral("顾客性别："), m_sex},        {QStringLiteral("出生日期："), m_birthday},
        {QStringLiteral("会员折扣："), m_discount},   {QStringLiteral("会员积分："), m_points},
        {QStringLiteral("会员级别："), m_level},      {QStringLiteral("电子邮箱："), m_email},
        {QStringLiteral("联系电话："), m_phone},      {QStringLiteral("证件号码："), m_idNumber},
        {QStringLiteral("卡片类型："), m_cardType},   {QStringLiteral("激活日期："), m_activation},
        {QStringLiteral("有效期至："), m_validUntil},
    };
    constexpr int PairsPerRow = 4;
    for (int i = 0; i < pairs.size(); ++i) {
        // Each pair takes two grid columns. For example, index 5 gives row 5 / 4 = 1 and column (5
        // % 4) * 2 = 2, so the label goes in column 2 and the field in column 3.
        const int row = i / PairsPerRow;
        const int column = (i % PairsPerRow) * 2;
        fields->addWidget(new QLabel(pairs[i].first, this), row, column, Qt::AlignRight);
        fields->addWidget(pairs[i].second, row, column + 1);
    }
    // The ceiling of 15 / 4, computed as (15 + 3) / 4 = 4. The pairs fill rows 0 to 3, so remarks
    // takes row 4.
    const int remarksRow = static_cast<int>((pairs.size() + PairsPerRow - 1) / PairsPerRow);
    fields->addWidget(new QLabel(QStringLiteral("用户备注："), this), remarksRow, 0,
                      Qt::AlignRight);
    // Starts at column 1 and spans PairsPerRow * 2 - 1 = 7 columns, reaching column 7, the last
    // field column of the pairs above.
    fields->addWidget(m_remarks, remarksRow, 1, 1, PairsPerRow * 2 - 1);

    m_portrait = new PortraitBox(this);
    m_portrait->setObjectName(QStringLiteral("portraitLabel"));
    m_portrait->setFixedSize(96, 118);
    auto* portraitHint = new QLabel(QStringLiteral("提示: 点击可浏览原图."), this);
    auto* portraitColumn = new QVBoxLayout;
    portraitColumn->addWidget(m_portrait, 0, Qt::AlignHCenter);
    portraitColumn->addWidget(portraitHint);
    portraitColumn->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(portraitColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);

    // Connected to clicked, not toggled, so setMode and exclusivity changes never emit
    // modeClicked, while a click on the button already checked still emits it.
    connect(m_memberMode, &QRadioButton::clicked, this, [this] { emit modeClicked(Mode::Member); });
    connect(m_walkInMode, &QRadioButton::clicked, this, [this] { emit modeClicked(Mode::WalkIn); });
    // Enter in the lookup field and the query button raise the same signal.
    connect(m_lookup, &QLineEdit::returnPressed, this, &FrontDeskMemberGroup::lookupRequested);
    connect(query, &QPushButton::clicked, this, &FrontDeskMemberGroup::lookupRequested);
    connect(readCard, &QPushButton::clicked, this, &FrontDeskMemberGroup::readCardRequested);
    connect(clear, &QPushButton::clicked, this, &FrontDeskMemberGroup::clearRequested);
}

QLineEdit* FrontDeskMemberGroup::shown(const QString& name)
{
    // Parented to the group, so Qt deletes it with the group. Qt::NoFocus also keeps mouse clicks
    // from focusing it.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

FrontDeskMemberGroup::Mode FrontDeskMemberGroup::mode() const
{
    // Any state but the walk-in button being checked reads as member mode.
    return m_walkInMode->isChecked() ? Mode::WalkIn : Mode::Member;
}

void FrontDeskMemberGroup::setMode(Mode mode)
{
    (mode == Mode::Member ? m_memberMode : m_walkInMode)->setChecked(true);
}

bool FrontDeskMemberGroup::isDisplayed() const
{
    // Judged from the number field's text, not from m_member.
    return !m_number->text().isEmpty();
}

void FrontDeskMemberGroup::display(const MemberRecord& member, const QByteArray& portrait)
{
    // The whole record is kept next to the texts, so the panel reads the number, card type,
    // balance and password state back through member() rather than from the fields.
    m_member = member;
    m_number->setText(member.number);
    m_name->setText(member.name);
    m_balance->setText(member.balance.toString());
    // Counts and points are written with QString::number, money values with Decimal::toString. The
    // fields are display only and nothing is parsed back from them.
    m_counts->setText(QString::number(member.counts));
    m_sex->setText(member.sex);
    m_birthday->setText(member.birthday);
    m_discount->setText(member.discount.toString());
    m_points->setText(QString::number(member.points));
    m_level->setText(member.level);
    m_email->setText(member.email);
    m_phone->setText(member.phone);
    m_idNumber->setText(member.idNumber);
    m_cardType->setText(member.cardType);
    m_activation->setText(member.activation);
    m_validUntil->setText(member.validUntil);
    m_remarks->setText(member.remarks);
    m_portrait->setPhoto(portrait);
}

void FrontDeskMemberGroup::clearDisplay()
{
    // Only the record, the fields and the portrait are cleared; the lookup text and the mode stay
    // as they are.
    m_member.reset();
    for (QLineEdit* edit :
         {m_number, m_name, m_balance, m_counts, m_sex, m_birthday, m_discount, m_points, m_level,
          m_email, m_phone, m_idNumber, m_cardType, m_activation, m_validUntil, m_remarks}) {
        edit->clear();
    }
    m_portrait->clearPhoto();
}

QString FrontDeskMemberGroup::lookupText() const
{
    return m_lookup->text();
}

void FrontDeskMemberGroup::clearLookup()
{
    m_lookup->clear();
}

bool FrontDeskMemberGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Only reports the focus; the event still goes on to the base class and so to the field.
    if (watched == m_lookup && event->type() == QEvent::FocusIn) {
        emit lookupEntered();
    }
    return QGroupBox::eventFilter(watched, event);
}
