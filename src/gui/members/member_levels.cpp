/*
 * A dialog that lists member levels in a grid and edits one level's code, name and discount in a
 * form below it. The grid's current row fills the form through showCurrentLevel, which reads the
 * level again from the service by its code. startNew enters new mode: it unlocks code and name and
 * disables the grid and delete. cancel returns to browsing. save calls the service's add or save
 * according to the mode. reload re-reads the rows and keeps the same code selected. Outside new
 * mode, code and name are read-only, so an existing level can only have its discount changed here.
 */
#include "gui/members/member_levels.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

MemberLevelSetting::MemberLevelSetting(AppContext& context, QWidget* parent)
    : QDialog(parent), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("memberLevelSettingDialog"));
    setWindowTitle(QStringLiteral("会员等级设置"));

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("levelDataGrid"));
    m_grid->setColumns(MemberLevelService::columns());

    // Every button has autoDefault turned off, so none becomes the dialog's default and Enter in a
    // field does not press save or exit.
    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto* newButton = button(QStringLiteral("新 建(&A)"), QStringLiteral("newPushButton"));
    m_deleteButton = button(QStringLiteral("删 除(&D)"), QStringLiteral("deletePushButton"));
    auto* exitButton = button(QStringLiteral("退 出(&E)"), QStringLiteral("exitPushButton"));
    auto* saveButton = button(QStringLiteral("保  存 (&S)"), QStringLiteral("savePushButton"));
    auto* cancelButton = button(QStringLiteral("取  消 (&C)"), QStringLiteral("cancelPushButton"));

    m_codeEdit = new QLineEdit(this);
    m_codeEdit->setObjectName(QStringLiteral("codeLineEdit"));
    m_codeEdit->setMaxLength(MemberLevelService::CodeLength);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameLineEdit"));
    m_nameEdit->setMaxLength(MemberLevelService::NameLength);
    m_discountEdit = new QLineEdit(this);
    m_discountEdit->setObjectName(QStringLiteral("discountLineEdit"));
    m_discountEdit->setMaxLength(MemberLevelService::DiscountLength);
    installAmountFilter(m_discountEdit, 3);
    // Code and name are locked while browsing. Only startNew unlocks them and cancel locks them
    // again.
    m_codeEdit->setReadOnly(true);
    m_nameEdit->setReadOnly(true);

    auto* group = new QGroupBox(QStringLiteral(" 基本信息设定 "), this);
    group->setObjectName(QStringLiteral("settingsGroupBox"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡编码："), m_codeEdit);
    form->addRow(QStringLiteral("会员卡名称："), m_nameEdit);
    form->addRow(QStringLiteral("会员折扣："), m_discountEdit);
    auto* note = new QLabel(
        QStringLiteral("* 会员折扣率为 0~1 之间的小数, 最大三位小数,  0.8表示8折, 1表示不打折."),
        group);
    note->setWordWrap(true);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addStretch();
    groupButtons->addWidget(saveButton);
    groupButtons->addWidget(cancelButton);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    groupLayout->addWidget(note);
    groupLayout->addLayout(groupButtons);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {newButton, m_deleteButton, exitButton}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(group);
    resize(520, 480);

    // Moving the selection refills the form. showCurrentLevel ignores this while new mode is on,
    // when the grid is disabled anyway.
    connect(m_grid, &DataGrid::currentRowChanged, this, &MemberLevelSetting::showCurrentLevel);
    connect(newButton, &QPushButton::clicked, this, &MemberLevelSetting::startNew);
    connect(cancelButton, &QPushButton::clicked, this, &MemberLevelSetting::cancel);
    connect(saveButton, &QPushButton::clicked, this, &MemberLevelSetting::save);
    connect(m_deleteButton, &QPushButton::clicked, this, &MemberLevelSetting::removeLevel);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only on user typing, not on setText, so rewriting the text here does not
    // call this lambda again. The comparison avoids resetting the text and cursor when normalizing
    // changes nothing.
    connect(m_codeEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString normal = MemberLevelService::normalizeCode(text);
        if (normal != text) {
            m_codeEdit->setText(normal);
        }
    });
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString normal = MemberLevelService::normalizeName(text);
        if (normal != text) {
            m_nameEdit->setText(normal);
        }
    });
    connect(m_discountEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A second leading zero is dropped, as the old key filter did.
        if (text == QLatin1String("00")) {
            m_discountEdit->setText(QStringLiteral("0"));
        }
    });
    // textChanged also fires for setText, including the form filling in showCurrentLevel and the
    // "00" rewrite above. Any text that reads as a rate above 1 empties the field.
    connect(m_discountEdit, &QLineEdit::textChanged, this,
            &MemberLevelSetting::dropDiscountAboveOne);

    reload();
}

void MemberLevelSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->view()->setFocus();
}

void MemberLevelSetting::reload()
{
    // The current code is taken before the rows are replaced. If that code, say "02", is still
    // present after the reload, its row is selected again. Otherwise the selection stays wherever
    // setRows leaves it. If reading fails, the refusal is shown and both the old rows and the form
    // stay as they were.
    const QVariant current = m_grid->currentValue(QStringLiteral("CardCode"));
    Result<GridRows> rows = m_service.rows();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
    if (const int row = m_grid->findRow(QStringLiteral("CardCode"), current); row >= 0) {
        m_grid->setCurrentRow(row);
    }
    // The form is refilled from the service by code, not from the grid cells.
    showCurrentLevel();
}

void MemberLevelSetting::showCurrentLevel()
{
    // In new mode the form holds the level being typed, and with no current row there is nothing
    // to show. Either way the form keeps its text.
    if (m_newMode || m_grid->currentRow() < 0) {
        return;
    }
    const QString code = m_grid->currentValue(QStringLiteral("CardCode")).toString();
    const Result<MemberLevel> level = m_service.byCode(code);
    // A failed lookup is silent and leaves the previous values in the form.
    if (!level) {
        return;
    }
    m_codeEdit->setText(level->code);
    m_nameEdit->setText(level->name);
    m_discountEdit->setText(MemberLevelService::discountText(level->discount));
}

void MemberLevelSetting::startNew()
{
    m_newMode = true;
    m_codeEdit->setReadOnly(false);
    m_nameEdit->setReadOnly(false);
    m_codeEdit->clear();
    m_nameEdit->clear();
    m_discountEdit->clear();
    // The grid is disabled so that a selection change cannot overwrite the new entry. Delete is
    // disabled because there is no stored level to remove yet.
    m_grid->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_codeEdit->setFocus();
}

void MemberLevelSetting::cancel()
{
    // Besides the cancel button, save uses this after a successful add. It always selects the
    // first row rather than the one that was current. With an empty grid, showCurrentLevel returns
    // early and the form keeps whatever was typed.
    m_newMode = false;
    m_codeEdit->setReadOnly(true);
    m_nameEdit->setReadOnly(true);
    m_grid->setEnabled(true);
    m_deleteButton->setEnabled(true);
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentRow(0);
    }
    showCurrentLevel();
    m_grid->view()->setFocus();
}

void MemberLevelSetting::save()
{
    // The discount goes to the service as text, and the service parses and checks it.
    const MemberLevelInput input{m_codeEdit->text(), m_nameEdit->text(), m_discountEdit->text()};
    // On success the result carries the message shown to the user. On failure the refusal may name
    // the field to focus.
    const Result<QString> saved = m_newMode ? m_service.add(input) : m_service.save(input);
    if (!saved) {
        const Refusal& refusal = saved.refusal();
        const auto field = refusal.focusAs<MemberLevelService::Field>();
        if (m_newMode && refusal.hasFocus() && field == MemberLevelService::Field::Code &&
            !refusal.message.isEmpty()) {
            // A code already taken is typed again from scratch.
            m_codeEdit->clear();
        }
        showRefusal(this, refusal);
        // The field named by the refusal gets focus only after the message box has closed.
        if (refusal.hasFocus()) {
            focusField(field);
        }
        return;
    }
    if (m_newMode) {
        // After an add, the new level is not kept current: cancel moves the selection to the first
        // row.
        reload();
        MessageBox::information(this, *saved);
        cancel();
        return;
    }
    // After an update, reload finds the same code again, so the edited level stays selected.
    reload();
    MessageBox::information(this, *saved);
    m_grid->view()->setFocus();
}

void MemberLevelSetting::removeLevel()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    const QString code = m_grid->currentValue(QStringLiteral("CardCode")).toString();
    // The name from the MLevel column is used only in the confirmation question.
    const QString name = m_grid->currentValue(QStringLiteral("MLevel")).toString();
    // checkRemove runs before the question, so a level that may not be removed is refused without
    // asking. remove can still refuse afterwards.
    if (const Result<> allowed = m_service.checkRemove(code); !allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    if (!MessageBox::question(this, MemberLevelService::removeQuestionTitle(),
                              MemberLevelService::removeQuestion(name))) {
        return;
    }
    if (const Result<> removed = m_service.remove(code); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    // The removed code is no longer in the rows, so reload cannot restore the selection to it.
    reload();
    m_grid->view()->setFocus();
}

void MemberLevelSetting::dropDiscountAboveOne()
{
    // Text that does not read as a number gives no value and is left alone. For example, "1.5" is
    // cleared, while "1" and "0.85" stay.
    const std::optional<Decimal> rate = MemberLevelService::readDiscount(m_discountEdit->text());
    if (rate && *rate > Decimal::fromInt(1)) {
        m_discountEdit->clear();
    }
}

void MemberLevelSetting::focusField(MemberLevelService::Field field)
{
    // The three enum values each map to their own edit, and there is no default branch.
    switch (field) {
        case MemberLevelService::Field::Code:
            m_codeEdit->setFocus();
            break;
        case MemberLevelService::Field::Name:
            m_nameEdit->setFocus();
            break;
        case MemberLevelService::Field::Discount:
            m_discountEdit->setFocus();
            break;
    }
}
