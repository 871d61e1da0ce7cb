/*
 * Edits the unit's name, address, manager, phone and e-mail in one modal dialog. The constructor
 * builds the form, caps each field's length, then fills the fields from UnitInfoService::load.
 * save reads the five fields back into a UnitInfo and hands it to UnitInfoService::save. A refusal
 * from either call is shown with showRefusal. On save, the refusal's focus field decides which
 * editor gets the cursor. The dialog stays open after a successful save; only the return button
 * closes it.
 */
#include "gui/shell/unit_name.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/unit_info_service.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {
// The address editor is a plain text edit, so the textChanged handler below enforces this cap by
// hand.
constexpr int AddressMaxLength = 255;
}  // namespace

UnitName::UnitName(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("unitNameDialog"));
    setWindowTitle(QStringLiteral("单位信息"));

    auto* title = new QLabel(QStringLiteral("单位信息"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    // Builds one named line edit with the limit given; all four single-line fields are made this
    // way, with limits 40, 8, 15 and 50.
    const auto line = [this](const QString& name, int maxLength) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        return edit;
    };
    m_unitName = line(QStringLiteral("unitNameLineEdit"), 40);
    m_manager = line(QStringLiteral("managerLineEdit"), 8);
    m_tel = line(QStringLiteral("telLineEdit"), 15);
    m_email = line(QStringLiteral("emailLineEdit"), 50);
    m_address = new QPlainTextEdit(this);
    m_address->setObjectName(QStringLiteral("addressPlainTextEdit"));
    m_address->setTabChangesFocus(true);
    // Four line heights tall, so a few lines of address stay visible without the editor growing
    // with the form.
    m_address->setFixedHeight(m_address->fontMetrics().lineSpacing() * 4);
    // QPlainTextEdit has no length limit of its own.
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_address->toPlainText();
        // Pasting 300 characters keeps the first 255. setPlainText fires textChanged again, but
        // that pass finds exactly 255 characters and stops. The cursor is then moved to the end,
        // because setPlainText puts it back at the start.
        if (text.size() > AddressMaxLength) {
            m_address->setPlainText(text.left(AddressMaxLength));
            m_address->moveCursor(QTextCursor::End);
        }
    });

    auto* save = new QPushButton(QStringLiteral("保  存 (&S)"), this);
    save->setObjectName(QStringLiteral("savePushButton"));
    m_return = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    m_return->setObjectName(QStringLiteral("returnPushButton"));
    // With autoDefault off, neither button becomes the dialog default, so pressing Enter in a
    // field neither saves nor closes.
    save->setAutoDefault(false);
    m_return->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("单位名称："), m_unitName);
    fields->addRow(QStringLiteral("单位地址："), m_address);
    fields->addRow(QStringLiteral("负责人："), m_manager);
    fields->addRow(QStringLiteral("电  话："), m_tel);
    fields->addRow(QStringLiteral("电子邮箱："), m_email);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(m_return);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &UnitName::save);
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);

    // There are three outcomes: a value fills the fields, an error shows a refusal, and a result
    // that is neither leaves the form empty.
    const Result<UnitInfo> info = UnitInfoService(m_context).load();
    if (info) {
        m_unitName->setText(info->unitName);
        m_address->setPlainText(info->address);
        m_manager->setText(info->manager);
        m_tel->setText(info->tel);
        m_email->setText(info->email);
    } else if (info.isError()) {
        showRefusal(this, info.refusal());
    }
    m_return->setFocus();
}

void UnitName::save()
{
    // The braces fill UnitInfo in member order (name, address, manager, tel, email), so swapping
    // two here would store values under the wrong fields.
    const UnitInfo info{m_unitName->text(), m_address->toPlainText(), m_manager->text(),
                        m_tel->text(), m_email->text()};
    const Result<> saved = UnitInfoService(m_context).save(info);
    if (saved) {
        MessageBox::information(this, QStringLiteral("保存成功!"));
        return;
    }
    showRefusal(this, saved.refusal());
    // A refusal that names no field only shows its message, and the cursor stays where it was.
    if (!saved.refusal().hasFocus()) {
        return;
    }
    using Field = UnitInfoService::Field;
    switch (saved.refusal().focusAs<Field>()) {
        case Field::UnitName:
            m_unitName->setFocus();
            break;
        case Field::Address:
            m_address->setFocus();
            break;
        case Field::Manager:
            m_manager->setFocus();
            break;
        case Field::Tel:
            m_tel->setFocus();
            break;
        case Field::Email:
            m_email->setFocus();
            break;
    }
}
