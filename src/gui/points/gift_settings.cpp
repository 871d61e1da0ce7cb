/*
 * Builds the gift settings screen on EntryListDialog: a grid of gifts plus an entry panel. The
 * overrides connect the base's steps to GiftService. reload refills the grid, startEntry focuses
 * the first field, addEntry sends the panel's text for validation and storage, and removeEntry
 * deletes the grid's current gift. Messages and validation come from the service, and this file
 * maps each refusal back to a field.
 */
#include "gui/points/gift_settings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>

#include "core/shell/app_context.h"
#include "gui/points/digit_key_filter.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The column key shared by the grid definition, the row data and the lookups that keep the
// selection across reloads.
const QString PidField = QStringLiteral("PID");

}  // namespace

PointProSet::PointProSet(AppContext& context, QWidget* parent)
    : EntryListDialog({QStringLiteral(" 礼品列表 "), QStringLiteral("giftsGroupBox"),
                       QStringLiteral("giftDataGrid"), QStringLiteral("礼品添加(&A)"),
                       QStringLiteral("礼品删除(&D)")},
                      parent),
      m_service(context.database().connection())
{
    setObjectName(QStringLiteral("pointProSetDialog"));
    setWindowTitle(QStringLiteral("礼品设置"));
    grid()->setColumns(
        {GridColumn::text(PidField, QStringLiteral("礼品编号")),
         GridColumn::text(QStringLiteral("PName"), QStringLiteral("名称")),
         GridColumn::integer(QStringLiteral("Quantity"), QStringLiteral("数量")),
         GridColumn::integer(QStringLiteral("Points"), QStringLiteral("使用积分")),
         GridColumn::text(QStringLiteral("Explanation"), QStringLiteral("礼品说明"))});

    auto* panel =
        named(new QGroupBox(QStringLiteral(" 添加礼品 "), this), QStringLiteral("entryGroupBox"));
    m_pid = named(new QLineEdit(panel), QStringLiteral("pidLineEdit"));
    // Spaces dropped, a-z in capitals, as the member numbers.
    installMemberNumberFilter(m_pid);
    m_name = named(new QLineEdit(panel), QStringLiteral("nameLineEdit"));
    m_quantity = named(new QLineEdit(panel), QStringLiteral("quantityLineEdit"));
    m_points = named(new QLineEdit(panel), QStringLiteral("pointsLineEdit"));
    // Quantity and points take digits only, up to GiftService::NumberLength, and refuse a first 0
    // typed into an empty field.
    for (QLineEdit* number : {m_quantity, m_points}) {
        installDigitKeyFilter(number, GiftService::NumberLength,
                              DigitKeyFilter::Zero::DropsLeadingZero);
    }
    m_explanation = named(new QLineEdit(panel), QStringLiteral("explanationLineEdit"));
    auto* confirm =
        makeButton(QStringLiteral("添  加"), QStringLiteral("confirmPushButton"), panel);
    auto* cancel = makeButton(QStringLiteral("取  消"), QStringLiteral("cancelPushButton"), panel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("礼品编号："), m_pid);
    form->addRow(QStringLiteral("礼品名称："), m_name);
    form->addRow(QStringLiteral("礼品数量："), m_quantity);
    form->addRow(QStringLiteral("使用积分："), m_points);
    form->addRow(QStringLiteral("礼品说明："), m_explanation);
    // The window is ClientHeight tall with the panel hidden and ClientHeightWithPanel tall with it
    // shown.
    finishLayout(panel, {form}, confirm, cancel,
                 {.width = 560, .height = ClientHeight, .heightWithPanel = ClientHeightWithPanel});
}

void PointProSet::reload()
{
    // The current PID is read before the rows are replaced, so the same gift can be reselected
    // afterwards. If it is gone, findRow gives -1 and the selection is left to the grid.
    const QVariant current = grid()->currentValue(PidField);
    const Result<QList<Gift>> gifts = m_service.gifts();
    if (!gifts) {
        showRefusal(this, gifts.refusal());
        return;
    }
    GridRows rows({PidField, QStringLiteral("PName"), QStringLiteral("Quantity"),
                   QStringLiteral("Points"), QStringLiteral("Explanation")});
    for (const Gift& gift : *gifts) {
        rows.appendRow({gift.pid, gift.name, gift.quantity,
                        gift.points ? QVariant(*gift.points) : QVariant(), gift.explanation});
    }
    grid()->setRows(std::move(rows));
    if (const int row = grid()->findRow(PidField, current); row >= 0) {
        grid()->setCurrentRow(row);
    }
}

void PointProSet::startEntry()
{
    m_pid->setFocus();
}

void PointProSet::addEntry()
{
    const GiftInput input{m_pid->text(), m_name->text(), m_quantity->text(), m_points->text(),
                          m_explanation->text()};
    if (const Result<Gift> added = m_service.add(input); !added) {
        const Refusal& refusal = added.refusal();
        showRefusal(this, refusal);
        // A duplicate PID is recognised by its message text, and the PID field is emptied for a
        // new one.
        if (refusal.message == GiftService::duplicateMessage()) {
            m_pid->clear();
        }
        // Focus goes to the field the refusal names. A refusal naming no field leaves focus where
        // it is.
        if (refusal.hasFocus()) {
            switch (refusal.focusAs<GiftService::Field>()) {
                case GiftService::Field::Pid:
                    m_pid->setFocus();
                    break;
                case GiftService::Field::Name:
                    m_name->setFocus();
                    break;
                case GiftService::Field::Quantity:
                    m_quantity->setFocus();
                    break;
                case GiftService::Field::Points:
                    m_points->setFocus();
                    break;
            }
        }
        return;
    }
    MessageBox::information(this, GiftService::addedMessage());
    // After success the grid is refreshed before the panel is hidden.
    reload();
    hidePanel();
}

void PointProSet::removeEntry()
{
    // checkRemovable takes no gift, so it runs before the selection is looked at, and its refusal
    // is shown even with no row selected.
    if (const Result<> removable = m_service.checkRemovable(); !removable) {
        showRefusal(this, removable.refusal());
        return;
    }
    // With no current row, nothing happens and no message appears.
    if (grid()->currentRow() < 0 ||
        !MessageBox::question(this, GiftService::deleteTitle(), GiftService::deleteQuestion())) {
        return;
    }
    const QString pid = grid()->currentValue(PidField).toString();
    if (const Result<> removed = m_service.remove(pid); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
    // Focus returns to the grid so the next row can be picked by keyboard.
    grid()->view()->setFocus();
}
