/*
 * Builds a member lookup panel: a query row where a member number is typed or read from an IC
 * card, and a read-only block showing the found record. The query button, Enter in the number
 * field, card reads and F2 all lead to load. load looks the number up through MemberLookup on the
 * context's database connection. It then either fills the fields and emits memberLoaded, or clears
 * them and reports. The loaded record sits in m_member, while isLoaded tests the shown member
 * number; fill and emptyFields set both together.
 */
#include "gui/widgets/member_lookup_panel.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/card/member_card.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/portrait_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

const QString DateFormat = QStringLiteral("yyyy/MM/dd");

// Display-only dates: no spin buttons and no focus, so Tab passes them by.
QDateEdit* readOnlyDate(const QString& objectName, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(DateFormat);
    edit->setReadOnly(true);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

MemberLookupPanel::MemberLookupPanel(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    // Single shot: startAutoRead reads the card once after AutoReadDelayMs, and starting it again
    // before it fires restarts the wait.
    m_autoRead.setSingleShot(true);
    m_autoRead.setInterval(AutoReadDelayMs);
    connect(&m_autoRead, &QTimer::timeout, this, &MemberLookupPanel::readCard);

    m_queryGroup = new QGroupBox(QStringLiteral(" 会员查询 "), this);
    m_queryGroup->setObjectName(QStringLiteral("queryGroupBox"));
    m_numberLabel = new QLabel(QStringLiteral("会员编号："), m_queryGroup);
    m_numberEdit = new QLineEdit(m_queryGroup);
    m_numberEdit->setObjectName(QStringLiteral("numberLineEdit"));
    installMemberNumberFilter(m_numberEdit);
    // Installed after the number filter, so this panel sees key presses first (Qt runs the latest
    // filter first) and can take Enter before anything else.
    m_numberEdit->installEventFilter(this);
    // A mnemonic that setNumberLabel may put on the label moves focus to the number field.
    m_numberLabel->setBuddy(m_numberEdit);
    m_queryButton = new QPushButton(QStringLiteral("会员查询 &Q"), m_queryGroup);
    m_queryButton->setObjectName(QStringLiteral("queryPushButton"));
    m_clearButton = new QPushButton(QStringLiteral("清空信息 &C"), m_queryGroup);
    m_clearButton->setObjectName(QStringLiteral("clearPushButton"));
    m_readCardButton = new QPushButton(QStringLiteral("读IC卡(F2)"), m_queryGroup);
    m_readCardButton->setObjectName(QStringLiteral("readCardPushButton"));
    // Enter belongs to the number field; the screen's own action button must
    // not fire with it.
    for (QPushButton* button : {m_queryButton, m_clearButton, m_readCardButton}) {
        button->setAutoDefault(false);
    }
    auto* queryLayout = new QHBoxLayout(m_queryGroup);
    queryLayout->addWidget(m_numberLabel);
    queryLayout->addWidget(m_numberEdit, 1);
    queryLayout->addWidget(m_queryButton);
    queryLayout->addWidget(m_clearButton);
    queryLayout->addWidget(m_readCardButton);

    m_infoGroup = new QGroupBox(QStringLiteral(" 会员基本信息 "), this);
    m_infoGroup->setObjectName(QStringLiteral("infoGroupBox"));
    m_nameEdit = readOnlyEdit(QStringLiteral("nameLineEdit"));
    m_sexEdit = readOnlyEdit(QStringLiteral("sexLineEdit"));
    m_remarksEdit = readOnlyEdit(QStringLiteral("remarksLineEdit"));
    m_memberNumberEdit = readOnlyEdit(QStringLiteral("memberNumberLineEdit"));
    m_levelEdit = readOnlyEdit(QStringLiteral("levelLineEdit"));
    m_activationEdit = readOnlyDate(QStringLiteral("activationDateEdit"), m_infoGroup);
    m_validUntilEdit = readOnlyDate(QStringLiteral("validUntilDateEdit"), m_infoGroup);
    m_cardTypeEdit = readOnlyEdit(QStringLiteral("cardTypeLineEdit"));
    m_balanceEdit = readOnlyEdit(QStringLiteral("balanceLineEdit"));
    m_countsEdit = readOnlyEdit(QStringLiteral("countsLineEdit"));
    m_pointsEdit = readOnlyEdit(QStringLiteral("memberPointsLineEdit"));

    m_portraitColumn = new QWidget(m_infoGroup);
    m_portrait = new PortraitBox(m_portraitColumn);
    m_portrait->setObjectName(QStringLiteral("portraitLabel"));
    auto* portraitLayout = new QVBoxLayout(m_portraitColumn);
    portraitLayout->setContentsMargins(0, 0, 0, 0);
    portraitLayout->addWidget(m_portrait, 1);
    portraitLayout->addWidget(
        new QLabel(QStringLiteral("提示: 点击可浏览大图."), m_portraitColumn));
    // Hidden until setPortraitShown(true).
    m_portraitColumn->hide();

    auto* infoLayout = new QGridLayout();
    // Each pair fills two grid columns, with the label at column*2 and the field at column*2+1;
    // addPair(3, 1, ...) puts its label at grid column 2 and its field at 3.
    const auto addPair = [this, infoLayout](int row, int column, const QString& label,
                                            QWidget* field) {
        infoLayout->addWidget(new QLabel(label, m_infoGroup), row, column * 2, Qt::AlignRight);
        infoLayout->addWidget(field, row, column * 2 + 1);
    };
    addPair(0, 0, QStringLiteral("顾客姓名："), m_nameEdit);
    addPair(0, 1, QStringLiteral("会员性别："), m_sexEdit);
    addPair(1, 0, QStringLiteral("会员编号："), m_memberNumberEdit);
    addPair(1, 1, QStringLiteral("会员级别："), m_levelEdit);
    addPair(2, 0, QStringLiteral("激活日期："), m_activationEdit);
    addPair(2, 1, QStringLiteral("有效期至："), m_validUntilEdit);
    addPair(3, 0, QStringLiteral("卡片类型："), m_cardTypeEdit);
    addPair(3, 1, QStringLiteral("卡片余额："), m_balanceEdit);
    addPair(4, 0, QStringLiteral("卡片余次："), m_countsEdit);
    m_pointsLabel = new QLabel(QStringLiteral("会员积分："), m_infoGroup);
    infoLayout->addWidget(m_pointsLabel, 4, 2, Qt::AlignRight);
    infoLayout->addWidget(m_pointsEdit, 4, 3);
    // Points stay hidden until setPointsShown(true).
    m_pointsLabel->hide();
    m_pointsEdit->hide();
    infoLayout->addWidget(new QLabel(QStringLiteral("用户备注："), m_infoGroup), 5, 0,
                          Qt::AlignRight);
    // Remarks span grid columns 1 to 3, the width of both field columns.
    infoLayout->addWidget(m_remarksEdit, 5, 1, 1, 3);
    // Only the field columns stretch; label columns keep their width.
    infoLayout->setColumnStretch(1, 1);
    infoLayout->setColumnStretch(3, 1);
    auto* infoRow = new QHBoxLayout(m_infoGroup);
    infoRow->addLayout(infoLayout, 1);
    infoRow->addWidget(m_portraitColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_queryGroup);
    layout->addWidget(m_infoGroup);

    connect(m_queryButton, &QPushButton::clicked, this, &MemberLookupPanel::query);
    connect(m_clearButton, &QPushButton::clicked, this, &MemberLookupPanel::clear);
    connect(m_readCardButton, &QPushButton::clicked, this, &MemberLookupPanel::readCard);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 works anywhere in the panel's window, not only while the panel has focus.
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &MemberLookupPanel::pressF2);

    // Starts with no member and today's date in both date fields.
    emptyFields();
}

QLineEdit* MemberLookupPanel::readOnlyEdit(const QString& objectName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

void MemberLookupPanel::setNumberLabel(const QString& text)
{
    m_numberLabel->setText(text);
}

void MemberLookupPanel::setInfoTitle(const QString& title)
{
    m_infoGroup->setTitle(title);
}

void MemberLookupPanel::setPortraitShown(bool shown)
{
    m_portraitColumn->setVisible(shown);
}

void MemberLookupPanel::setPointsShown(bool shown)
{
    m_pointsLabel->setVisible(shown);
    m_pointsEdit->setVisible(shown);
}

bool MemberLookupPanel::isLoaded() const
{
    return !m_memberNumberEdit->text().isEmpty();
}

QString MemberLookupPanel::typedNumber() const
{
    return m_numberEdit->text();
}

bool MemberLookupPanel::hasCardReader() const
{
    return m_context.flags.IsICCard;
}

void MemberLookupPanel::startAutoRead()
{
    // Without a card reader the automatic read is never started.
    if (hasCardReader()) {
        m_autoRead.start();
    }
}

void MemberLookupPanel::query()
{
    // An empty number gives no lookup and no message; it only focuses the field.
    if (m_numberEdit->text().isEmpty()) {
        m_numberEdit->setFocus();
        return;
    }
    load(m_numberEdit->text(), false);
}

void MemberLookupPanel::reload()
{
    if (isLoaded()) {
        // Looks up the shown number, not the typed one, and says nothing if the member has gone.
        load(m_memberNumberEdit->text(), true);
    }
}

void MemberLookupPanel::load(const QString& number, bool quietWhenGone)
{
    const Result<MemberRecord> found =
        MemberLookup(m_context.database().connection()).byNumber(number);
    if (found) {
        fill(*found);
        // Emits the stored copy, so listeners get exactly the record just shown.
        emit memberLoaded(*m_member);
        return;
    }
    // A member gone since it was shown (cancelled elsewhere) is no news.
    if (!(quietWhenGone && found.isNotFound())) {
        showRefusal(this, found.refusal());
    }
    // clear also emits memberCleared and puts focus back on the number field with its text
    // selected.
    clear();
    if (found.isNotFound() && !quietWhenGone) {
        emit memberNotFound(number);
    }
}

void MemberLookupPanel::fill(const MemberRecord& member)
{
    m_member = member;
    // Dates missing from the record show today, rather than the previous member's dates.
    const QDate today = m_context.clock().now().date();
    m_nameEdit->setText(member.name);
    m_sexEdit->setText(member.sex);
    m_remarksEdit->setText(member.remarks);
    m_memberNumberEdit->setText(member.number);
    m_levelEdit->setText(member.level);
    m_activationEdit->setDate(member.activationDate().value_or(today));
    m_validUntilEdit->setDate(member.validUntilDate().value_or(today));
    m_cardTypeEdit->setText(member.cardType);
    m_balanceEdit->setText(member.balance.toString());
    m_countsEdit->setText(QString::number(member.counts));
    m_pointsEdit->setText(QString::number(member.points));
    m_portrait->setPhoto(member.photo);
}

void MemberLookupPanel::emptyFields()
{
    // Dropping m_member leaves no stale record behind the emptied fields.
    m_member.reset();
    const QDate today = m_context.clock().now().date();
    for (QLineEdit* edit : {m_nameEdit, m_sexEdit, m_remarksEdit, m_memberNumberEdit, m_levelEdit,
                            m_cardTypeEdit, m_balanceEdit, m_countsEdit, m_pointsEdit}) {
        edit->clear();
    }
    m_activationEdit->setDate(today);
    m_validUntilEdit->setDate(today);
    m_portrait->clearPhoto();
}

void MemberLookupPanel::clear()
{
    emptyFields();
    m_numberEdit->setFocus();
    // The old number is selected so the next typing replaces it.
    m_numberEdit->selectAll();
    emit memberCleared();
}

void MemberLookupPanel::readCard()
{
    const std::optional<QString> number = readMemberCard(this, m_context);
    // Nothing changes when no number comes back from the card.
    if (!number) {
        return;
    }
    m_numberEdit->setText(*number);
    // The read number is looked up at once, just as if it had been typed and queried.
    query();
}

void MemberLookupPanel::pressF2()
{
    // F2 reads the card when a reader is enabled; otherwise it only moves focus to the number
    // field.
    if (hasCardReader()) {
        readCard();
    } else {
        m_numberEdit->setFocus();
    }
}

bool MemberLookupPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_numberEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return and keypad Enter run the query; returning true keeps the key from reaching
        // the line edit or any default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            query();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
