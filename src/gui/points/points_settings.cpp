/*
 * Settings dialog for member points: four feature switches, whether points are earned on deposit
 * or on purchase, and three rates each written as a sentence with two numbers. The constructor
 * loads the stored settings through PointsSettingsService and shows them. Save gathers the widgets
 * into a PointsSettings, lets the service check and write it into a Sysconfig, and on a refusal
 * puts the cursor in the field it names. The auto-close box is written on every close, by any
 * path, through done.
 */
#include "gui/points/points_settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/points/digit_key_filter.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Tooltip shared by all four switches: the settings below take effect only when the feature is
// switched on.
const QString SwitchHint = QStringLiteral("启用本功能下面设置才能生效");

}  // namespace

MemberPoints::MemberPoints(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("memberPointsDialog"));
    setWindowTitle(QStringLiteral("积分设置"));

    auto* switches = named(new QGroupBox(QStringLiteral("积分功能开关"), this),
                           QStringLiteral("switchesGroupBox"));
    m_start = named(new QCheckBox(QStringLiteral("启用积分总开关"), switches),
                    QStringLiteral("startCheckBox"));
    m_cashOn = named(new QCheckBox(QStringLiteral("启用返现功能"), switches),
                     QStringLiteral("cashCheckBox"));
    m_giftOn = named(new QCheckBox(QStringLiteral("启用兑换功能"), switches),
                     QStringLiteral("giftCheckBox"));
    m_usesOn = named(new QCheckBox(QStringLiteral("启用返次功能"), switches),
                     QStringLiteral("usesCheckBox"));
    auto* switchRow = new QHBoxLayout(switches);
    for (QCheckBox* box : {m_start, m_cashOn, m_giftOn, m_usesOn}) {
        box->setToolTip(SwitchHint);
        switchRow->addWidget(box);
    }

    auto* rules =
        named(new QGroupBox(QStringLiteral("积分设置"), this), QStringLiteral("rulesGroupBox"));
    // Both radio buttons share the group box as parent and so are mutually exclusive; recordMode
    // true means deposit, false purchase.
    m_onDeposit = named(new QRadioButton(QStringLiteral("充值时积分"), rules),
                        QStringLiteral("depositRadioButton"));
    m_onPurchase = named(new QRadioButton(QStringLiteral("消费时积分"), rules),
                         QStringLiteral("purchaseRadioButton"));
    m_recordWord = named(new QLabel(rules), QStringLiteral("recordWordLabel"));
    // All six rate fields get the same digit filter of ValueLength characters that drops a leading
    // zero, so they accept the same input.
    const auto value = [rules](const QString& name) {
        auto* edit = named(new QLineEdit(rules), name);
        installDigitKeyFilter(edit, PointsSettingsService::ValueLength,
                              DigitKeyFilter::Zero::DropsLeadingZero);
        return edit;
    };
    m_recordYuan = value(QStringLiteral("recordYuanLineEdit"));
    m_recordPoint = value(QStringLiteral("recordPointLineEdit"));
    m_cashedYuan = value(QStringLiteral("cashedYuanLineEdit"));
    m_cashedPoint = value(QStringLiteral("cashedPointLineEdit"));
    m_timeYuan = value(QStringLiteral("timeYuanLineEdit"));
    m_timePoint = value(QStringLiteral("timePointLineEdit"));

    auto* grid = new QGridLayout(rules);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_onDeposit);
    modes->addWidget(m_onPurchase);
    modes->addStretch();
    grid->addLayout(modes, 0, 0, 1, 5);
    // Lays one sentence across a row of five columns: a leading widget, the first number, a middle
    // word, the second number and a closing word, e.g. row 1 reads "<充值/消费> [yuan] 元获得 [points]
    // 积分".
    const auto sentence = [rules, grid](int row, QWidget* first, QLineEdit* a, const QString& mid,
                                        QLineEdit* b, const QString& last) {
        grid->addWidget(first, row, 0, Qt::AlignRight);
        grid->addWidget(a, row, 1);
        grid->addWidget(new QLabel(mid, rules), row, 2);
        grid->addWidget(b, row, 3);
        grid->addWidget(new QLabel(last, rules), row, 4);
    };
    sentence(1, m_recordWord, m_recordYuan, QStringLiteral("元获得"), m_recordPoint,
             QStringLiteral("积分"));
    // As the sentence reads, m_cashedYuan holds the points spent and m_cashedPoint the yuan paid;
    // the uses row below puts points in m_timeYuan and uses in m_timePoint.
    sentence(2, new QLabel(QStringLiteral("使用"), rules), m_cashedYuan, QStringLiteral("积分兑现"),
             m_cashedPoint, QStringLiteral("元。"));
    sentence(3, new QLabel(QStringLiteral("使用"), rules), m_timeYuan, QStringLiteral("积分兑现"),
             m_timePoint, QStringLiteral("次消费。"));

    m_save = named(new QPushButton(QStringLiteral("保  存(&S)"), this),
                   QStringLiteral("savePushButton"));
    m_return = named(new QPushButton(QStringLiteral("返  回(&E)"), this),
                     QStringLiteral("returnPushButton"));
    m_save->setAutoDefault(false);
    m_return->setAutoDefault(false);
    m_autoClose = named(new QCheckBox(QStringLiteral("自动关闭窗口"), this),
                        QStringLiteral("autoCloseCheckBox"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_save);
    bottom->addWidget(m_return);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(switches);
    layout->addWidget(rules);
    layout->addLayout(bottom);

    // toggled fires on both check and uncheck of the deposit button, so switching to purchase also
    // updates the word.
    connect(m_onDeposit, &QRadioButton::toggled, this, &MemberPoints::showRecordWord);
    connect(m_save, &QPushButton::clicked, this, &MemberPoints::save);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);

    showSettings(PointsSettingsService::load(m_context.sysconfig()));
}

void MemberPoints::showSettings(const PointsSettings& settings)
{
    m_start->setChecked(settings.start);
    m_cashOn->setChecked(settings.cashOn);
    m_giftOn->setChecked(settings.giftOn);
    m_usesOn->setChecked(settings.usesOn);
    (settings.recordMode ? m_onDeposit : m_onPurchase)->setChecked(true);
    // Needed besides the toggled connection: with recordMode false only the purchase button gets
    // checked, the deposit button stays unchecked and emits nothing, and the word would stay empty
    // without this call.
    showRecordWord();
    m_recordYuan->setText(settings.recordYuan);
    m_recordPoint->setText(settings.recordPoint);
    m_cashedYuan->setText(settings.cashedYuan);
    m_cashedPoint->setText(settings.cashedPoint);
    m_timeYuan->setText(settings.timeYuan);
    m_timePoint->setText(settings.timePoint);
    m_autoClose->setChecked(settings.autoClose);
}

PointsSettings MemberPoints::typedSettings() const
{
    PointsSettings settings;
    settings.start = m_start->isChecked();
    settings.cashOn = m_cashOn->isChecked();
    settings.giftOn = m_giftOn->isChecked();
    settings.usesOn = m_usesOn->isChecked();
    settings.recordMode = m_onDeposit->isChecked();
    settings.recordYuan = m_recordYuan->text();
    settings.recordPoint = m_recordPoint->text();
    settings.cashedYuan = m_cashedYuan->text();
    settings.cashedPoint = m_cashedPoint->text();
    settings.timeYuan = m_timeYuan->text();
    settings.timePoint = m_timePoint->text();
    settings.autoClose = m_autoClose->isChecked();
    return settings;
}

void MemberPoints::showRecordWord()
{
    m_recordWord->setText(m_onDeposit->isChecked() ? QStringLiteral("充值")
                                                   : QStringLiteral("消费"));
}

// Maps a field named in a refusal to its edit; TimePoint, like any value outside the listed cases,
// falls through to m_timePoint, so a widget is always returned.
QLineEdit* MemberPoints::valueEdit(PointsSettingsService::Field field) const
{
    using Field = PointsSettingsService::Field;
    switch (field) {
        case Field::RecordYuan:
            return m_recordYuan;
        case Field::RecordPoint:
            return m_recordPoint;
        case Field::CashedYuan:
            return m_cashedYuan;
        case Field::CashedPoint:
            return m_cashedPoint;
        case Field::TimeYuan:
            return m_timeYuan;
        case Field::TimePoint:
            break;
    }
    return m_timePoint;
}

void MemberPoints::save()
{
    Sysconfig config = m_context.sysconfig();
    const Result<> saved = PointsSettingsService::save(config, typedSettings());
    // On a refusal the message comes first; if it names a field, that field then gets focus with
    // its text selected for retyping, and nothing else happens.
    if (!saved) {
        showRefusal(this, saved.refusal());
        if (saved.refusal().hasFocus()) {
            QLineEdit* edit = valueEdit(saved.refusal().focusAs<PointsSettingsService::Field>());
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    // Success is always reported; the dialog closes only when auto-close is ticked, and then
    // through accept and so through done.
    MessageBox::information(this, PointsSettingsService::savedMessage());
    if (m_autoClose->isChecked()) {
        accept();
    }
}

// Save's accept, the Return button's reject and closing the window all end here, so the auto-close
// preference is stored even when the settings are not saved.
void MemberPoints::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    if (!PointsSettingsService::saveAutoClose(config, m_autoClose->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("FormAutoClose/Points could not be written");
    }
    QDialog::done(result);
}
