/*
 * Keeps three line edits as a mirror of one SaleTotals object. Each keystroke goes to SaleTotals
 * through edited(), and mirror() then writes the resulting texts back into all three fields.
 * m_mirroring is raised while mirror() or settlementTexts() set texts, so the textChanged signals
 * from those setText calls are dropped instead of being fed back in as edits. Settings, discount
 * changes, a loaded basket and reset each change SaleTotals first and mirror afterwards.
 */
#include "gui/frontdesk/front_desk_settlement_group.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/widgets/input_filters.h"

namespace {

// Each total field holds at most 11 characters, the point included.
constexpr int TotalLength = 11;
// Passed to installAmountFilter as the number of decimals allowed after the point.
constexpr int TotalDecimals = 1;

}  // namespace

// m_totals starts with no discount, matching m_discount's default of nullopt until setDiscount is
// called.
FrontDeskSettlementGroup::FrontDeskSettlementGroup(SalePointsRule rule, QWidget* parent)
    : QGroupBox(QStringLiteral(" 结 算 "), parent), m_totals(std::nullopt, rule)
{
    setObjectName(QStringLiteral("settlementGroupBox"));

    QFont large = font();
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    // Builds the three total fields alike, each starting at "0"; large is captured by reference
    // and used only while the constructor runs.
    const auto total = [this, &large](const QString& name) {
        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(name);
        edit->setMaxLength(TotalLength);
        edit->setFont(large);
        edit->setAlignment(Qt::AlignRight);
        installAmountFilter(edit, TotalDecimals, AmountFilter::Zero::TakesOnlyPoint);
        return edit;
    };
    m_sum = total(QStringLiteral("sumLineEdit"));
    m_favorable = total(QStringLiteral("favorableLineEdit"));
    m_paid = total(QStringLiteral("paidLineEdit"));

    auto* settle = new QPushButton(QStringLiteral("结 算 (F12)"), this);
    settle->setObjectName(QStringLiteral("settlePushButton"));
    settle->setAutoDefault(false);
    settle->setMinimumHeight(40);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("合计："), this), 0, 0, Qt::AlignRight);
    layout->addWidget(m_sum, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("优惠金额："), this), 1, 0, Qt::AlignRight);
    layout->addWidget(m_favorable, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("实收金额："), this), 2, 0, Qt::AlignRight);
    layout->addWidget(m_paid, 2, 1);
    layout->addWidget(settle, 3, 0, 1, 2);

    // Each field reports which one changed, because SaleTotals has a separate method for the sum,
    // the favorable amount and the paid amount.
    connect(m_sum, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited(Edited::Sum, text); });
    connect(m_favorable, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited(Edited::Favorable, text); });
    connect(m_paid, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited(Edited::Paid, text); });
    // The button only signals; whoever owns this group performs the settlement.
    connect(settle, &QPushButton::clicked, this, &FrontDeskSettlementGroup::settleRequested);
}

void FrontDeskSettlementGroup::applySettings(SalePointsRule rule, bool editable)
{
    // Snapshot taken before the rebuild, since the new SaleTotals starts from its own texts.
    const SaleTotals::Texts kept = m_totals.texts();
    // The sum is replayed first. The paid amount is replayed only if the sum did not already
    // reproduce it: if the sum gives a paid of "100" while "90" was kept, paidEdited("90")
    // restores it. The favorable text is not replayed.
    m_totals = SaleTotals(m_discount, rule);
    // The figures stay as they are; only the rules change.
    m_totals.sumEdited(kept.sum);
    if (m_totals.texts().paid != kept.paid) {
        m_totals.paidEdited(kept.paid);
    }
    mirror();
    // With editable false, all three fields become read-only; the texts themselves are untouched.
    for (QLineEdit* edit : {m_sum, m_favorable, m_paid}) {
        edit->setReadOnly(!editable);
    }
}

void FrontDeskSettlementGroup::setDiscount(std::optional<Decimal> discount)
{
    // Kept here as well, so applySettings can rebuild SaleTotals with the same discount.
    m_discount = discount;
    m_totals.setDiscount(discount);
    mirror();
}

void FrontDeskSettlementGroup::repriceTotal()
{
    // Rule 1 runs only when the total changes: make it change.
    const QString sum = m_totals.texts().sum;
    // Going "120" → "" → "120" makes sumEdited see a change even though the text ends the same.
    m_totals.sumEdited(QString());
    m_totals.sumEdited(sum);
    mirror();
}

void FrontDeskSettlementGroup::basketLoaded(const Decimal& total)
{
    m_totals.basketLoaded(total);
    mirror();
}

void FrontDeskSettlementGroup::reset()
{
    m_totals.reset();
    mirror();
}

SaleTotals::Texts FrontDeskSettlementGroup::settlementTexts()
{
    // Shown as "0" without running the rules: a discount emptied for being
    // too large must not turn into a full charge here.
    SaleTotals::Texts texts = m_totals.texts();
    // Raised so that setting "0" is not passed to SaleTotals as an edit. The field and the
    // returned copy show "0", while m_totals still holds the empty text.
    m_mirroring = true;
    // Pointers into the local copy, so each "0" is written into the texts that are returned.
    for (auto [edit, text] :
         {std::pair{m_sum, &texts.sum}, std::pair{m_favorable, &texts.favorable},
          std::pair{m_paid, &texts.paid}}) {
        if (text->isEmpty()) {
            *text = QStringLiteral("0");
            edit->setText(*text);
        }
    }
    m_mirroring = false;
    return texts;
}

void FrontDeskSettlementGroup::edited(Edited field, const QString& text)
{
    // textChanged fired by this class's own setText calls ends here.
    if (m_mirroring) {
        return;
    }
    switch (field) {
        case Edited::Sum:
            m_totals.sumEdited(text);
            break;
        case Edited::Favorable:
            m_totals.favorableEdited(text);
            break;
        case Edited::Paid:
            m_totals.paidEdited(text);
            break;
    }
    // One edit can change the other two texts in SaleTotals, so all three are mirrored after each
    // edit.
    mirror();
}

void FrontDeskSettlementGroup::mirror()
{
    m_mirroring = true;
    const SaleTotals::Texts& texts = m_totals.texts();
    for (const auto& [edit, text] :
         {std::pair{m_sum, texts.sum}, std::pair{m_favorable, texts.favorable},
          std::pair{m_paid, texts.paid}}) {
        // Only differing fields are set, because setText would move the cursor to the end of a
        // field being typed in.
        if (edit->text() != text) {
            edit->setText(text);
        }
    }
    m_mirroring = false;
}
