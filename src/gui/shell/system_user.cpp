/*
 * Runs the operator and rights dialog, with users on the left and group rights on the right, all
 * stored through a SystemUserService. The constructor builds both areas, then creates one tree
 * item per MenuTree node, then ticks them from the chosen group's rights. Tick clicks change only
 * the RightsTree held in m_rights, and every box is then redrawn from it. Nothing reaches the
 * service until updateRights is pressed. User actions ask the service to check first, then
 * confirm, then act. Every refusal passes through refuse, which picks the field to focus from
 * whichever form is showing.
 */
#include "gui/shell/system_user.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <initializer_list>

#include "core/shell/app_context.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Applies to every field made by field(), the password fields included.
constexpr int FieldMaxLength = 18;
// Holds the item's node index, so tickChanged can map a clicked item back to the RightsTree node.
constexpr int NodeRole = Qt::UserRole;

QPushButton* button(QWidget* parent, const QString& text, const QString& name)
{
    auto* pushButton = named(new QPushButton(text, parent), name);
    // Enter in a field never presses a button.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QLineEdit* field(QWidget* parent, const QString& name, bool password = false)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(FieldMaxLength);
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        // An input method cannot compose text into a masked password field.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    return edit;
}

// Buttons in a row on the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* pushButton : buttons) {
        row->addWidget(pushButton);
    }
    return row;
}

// The rows the adding and the editing form both begin with.
QFormLayout* userForm(QLineEdit* userName, QComboBox* group, QLineEdit* employeeName)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), userName);
    form->addRow(QStringLiteral("用户组："), group);
    form->addRow(QStringLiteral("用户代号："), employeeName);
    return form;
}

// A group's form with its buttons beneath.
void layOutForm(QGroupBox* group, QFormLayout* form, std::initializer_list<QPushButton*> buttons)
{
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addLayout(buttonRow(buttons));
}

// Clears the list before refilling it, so calling it again drops any extra item added by
// startEdit. It always ends on the preselected group, not on the previous choice.
void offerGroups(QComboBox* list)
{
    list->clear();
    list->addItems(SystemUserService::groups());
    list->setCurrentText(SystemUserService::preselectedGroup());
}

}  // namespace

// m_rights takes its node list from the installation's menu file. The tree items built from it
// stay fixed for the dialog's life.
SystemUser::SystemUser(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.rights),
      m_rights(MenuTree::fromFile(context.installation().menuPath()))
{
    setObjectName(QStringLiteral("systemUserDialog"));
    setWindowTitle(QStringLiteral("系统用户管理"));

    auto* back = button(this, QStringLiteral("返  回 (&E)"), QStringLiteral("returnPushButton"));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* areas = new QHBoxLayout;
    areas->addWidget(buildUsers(), 3);
    areas->addWidget(buildRights(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(areas);
    layout->addLayout(buttonRow({back}));
    resize(900, 600);

    // Order matters here. buildRights must create m_tree and the group combo first. The items must
    // exist before loadRights can tick them. reloadUsers then selects a row.
    buildRightsTree();
    loadRights();
    reloadUsers();
    m_users->setFocus();
}

QWidget* SystemUser::buildUsers()
{
    auto* area =
        named(new QGroupBox(QStringLiteral(" 用户管理 "), this), QStringLiteral("usersGroupBox"));
    m_users = named(new QTreeWidget(area), QStringLiteral("userTreeWidget"));
    m_users->setRootIsDecorated(false);
    m_users->setHeaderLabels(
        {QStringLiteral("用户名"), QStringLiteral("用户组"), QStringLiteral("用户代号")});
    m_users->setSelectionMode(QAbstractItemView::SingleSelection);
    m_edit = button(area, QStringLiteral("修  改(&S)"), QStringLiteral("editPushButton"));
    m_delete = button(area, QStringLiteral("删  除(&D)"), QStringLiteral("deletePushButton"));
    m_clearPassword =
        button(area, QStringLiteral("清除密码(&P)"), QStringLiteral("clearPasswordPushButton"));

    m_addGroup =
        named(new QGroupBox(QStringLiteral(" 添加用户 "), area), QStringLiteral("addGroupBox"));
    m_userName = field(m_addGroup, QStringLiteral("userNameLineEdit"));
    m_group = named(new QComboBox(m_addGroup), QStringLiteral("groupComboBox"));
    offerGroups(m_group);
    m_employeeName = field(m_addGroup, QStringLiteral("employeeNameLineEdit"));
    m_password = field(m_addGroup, QStringLiteral("passwordLineEdit"), true);
    m_passwordAgain = field(m_addGroup, QStringLiteral("passwordAgainLineEdit"), true);
    auto* addForm = userForm(m_userName, m_group, m_employeeName);
    addForm->addRow(QStringLiteral("输入密码："), m_password);
    addForm->addRow(QStringLiteral("二次密码："), m_passwordAgain);
    auto* addButton =
        button(m_addGroup, QStringLiteral("添加用户 (&A)"), QStringLiteral("addPushButton"));
    auto* clearButton =
        button(m_addGroup, QStringLiteral("清空信息 (&C)"), QStringLiteral("clearPushButton"));
    layOutForm(m_addGroup, addForm, {addButton, clearButton});

    m_editGroup = named(new QGroupBox(QStringLiteral(" 用户信息修改 "), area),
                        QStringLiteral("editGroupBox"));
    m_editUserName = field(m_editGroup, QStringLiteral("editUserNameLineEdit"));
    m_editUserName->setReadOnly(true);
    m_editGroupList = named(new QComboBox(m_editGroup), QStringLiteral("editGroupComboBox"));
    offerGroups(m_editGroupList);
    m_editEmployeeName = field(m_editGroup, QStringLiteral("editEmployeeNameLineEdit"));
    auto* editForm = userForm(m_editUserName, m_editGroupList, m_editEmployeeName);
    auto* saveButton =
        button(m_editGroup, QStringLiteral("保  存 (&S)"), QStringLiteral("savePushButton"));
    auto* cancelButton =
        button(m_editGroup, QStringLiteral("取  消 (&C)"), QStringLiteral("cancelPushButton"));
    layOutForm(m_editGroup, editForm, {saveButton, cancelButton});
    m_editGroup->hide();

    auto* layout = new QVBoxLayout(area);
    layout->addWidget(m_users, 1);
    layout->addLayout(buttonRow({m_edit, m_delete, m_clearPassword}));
    layout->addWidget(m_addGroup);
    layout->addWidget(m_editGroup);

    connect(m_edit, &QPushButton::clicked, this, &SystemUser::startEdit);
    connect(m_delete, &QPushButton::clicked, this, &SystemUser::removeUser);
    connect(m_clearPassword, &QPushButton::clicked, this, &SystemUser::clearPassword);
    connect(addButton, &QPushButton::clicked, this, &SystemUser::add);
    connect(clearButton, &QPushButton::clicked, this, &SystemUser::clearAddFields);
    connect(saveButton, &QPushButton::clicked, this, &SystemUser::saveEdit);
    connect(cancelButton, &QPushButton::clicked, this, &SystemUser::cancelEdit);
    return area;
}

QWidget* SystemUser::buildRights()
{
    auto* area =
        named(new QGroupBox(QStringLiteral(" 权限管理 "), this), QStringLiteral("rightsGroupBox"));
    m_rightsGroup = named(new QComboBox(area), QStringLiteral("rightsGroupComboBox"));
    offerGroups(m_rightsGroup);
    m_tree = named(new QTreeWidget(area), QStringLiteral("rightsTreeWidget"));
    m_tree->setHeaderHidden(true);
    auto* collapse = button(area, QStringLiteral("收缩"), QStringLiteral("collapsePushButton"));
    auto* expand = button(area, QStringLiteral("展开"), QStringLiteral("expandPushButton"));
    auto* update =
        button(area, QStringLiteral("更新权限(&S)"), QStringLiteral("updateRightsPushButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(collapse);
    buttons->addWidget(expand);
    buttons->addStretch();
    buttons->addWidget(update);
    auto* layout = new QVBoxLayout(area);
    layout->addWidget(m_rightsGroup);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    // Switching group reloads from the service, so ticks that were never sent with updateRights
    // are dropped.
    connect(m_rightsGroup, &QComboBox::currentTextChanged, this, [this] {
        loadRights();
        m_tree->setFocus();
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, &SystemUser::tickChanged);
    connect(collapse, &QPushButton::clicked, m_tree, &QTreeWidget::collapseAll);
    connect(expand, &QPushButton::clicked, m_tree, &QTreeWidget::expandAll);
    connect(update, &QPushButton::clicked, this, &SystemUser::updateRights);
    return area;
}

void SystemUser::buildRightsTree()
{
    // Without the blocker, every item created or checked here would fire itemChanged into
    // tickChanged while m_items is still incomplete.
    const QSignalBlocker quiet(m_tree);
    const QList<MenuTree::Node>& nodes = m_rights.menu().nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        const MenuTree::Node& node = nodes.at(i);
        auto* item = node.parent < 0 ? new QTreeWidgetItem(m_tree)
                                     : new QTreeWidgetItem(m_items.at(node.parent));
        item->setText(0, node.caption);
        item->setData(0, NodeRole, i);
        // Qt's own tristate propagation is removed, so only RightsTree decides how parents and
        // children follow each other.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
        m_items.append(item);
    }
    m_tree->expandAll();
}

void SystemUser::loadRights()
{
    const Result<QList<MenuRight>> rights = m_service.rightsOf(m_rightsGroup->currentText());
    // On failure an empty list is loaded, so every box shows unticked behind the refusal message.
    m_rights.load(rights ? *rights : QList<MenuRight>());
    showTicks();
    if (!rights) {
        showRefusal(this, rights.refusal());
    }
}

void SystemUser::showTicks()
{
    // The blocker keeps each setCheckState from re-entering tickChanged.
    const QSignalBlocker quiet(m_tree);
    for (int i = 0; i < m_items.size(); ++i) {
        m_items.at(i)->setCheckState(0, m_rights.isTicked(i) ? Qt::Checked : Qt::Unchecked);
    }
}

void SystemUser::tickChanged(QTreeWidgetItem* item)
{
    const int node = item->data(0, NodeRole).toInt();
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked == m_rights.isTicked(node)) {
        return;  // a change of text or the like, not of the box
    }
    m_rights.setTicked(node, ticked);
    // setTicked may change other nodes as well, so every box is redrawn rather than just the
    // clicked one.
    showTicks();
}

void SystemUser::updateRights()
{
    const QString group = m_rightsGroup->currentText();
    if (!MessageBox::question(
            this, QStringLiteral("更新权限"),
            QStringLiteral("正在更新 ") + group + QStringLiteral(" 用户组的管理权限, 是否继续?"))) {
        return;
    }
    // The whole rights list of the tree is sent for the group, not just the changes.
    const Result<> updated = m_service.updateRights(group, m_rights.rights());
    if (!updated) {
        showRefusal(this, updated.refusal());
    }
    m_tree->setFocus();
}

void SystemUser::reloadUsers()
{
    // The selection is read before clear() and restored by name. If that user is gone, for example
    // just deleted, the first row is selected instead.
    const QString selected = selectedUser();
    m_users->clear();
    const Result<QList<OperatorAccount>> users = m_service.users();
    // On failure the list is left empty.
    if (!users) {
        showRefusal(this, users.refusal());
        return;
    }
    for (const OperatorAccount& user : *users) {
        auto* item = new QTreeWidgetItem(
            m_users, QStringList{user.UserName, user.DeptName, user.EmployeeName});
        if (user.UserName == selected) {
            m_users->setCurrentItem(item);
        }
    }
    if (m_users->currentItem() == nullptr && m_users->topLevelItemCount() > 0) {
        m_users->setCurrentItem(m_users->topLevelItem(0));
    }
}

QString SystemUser::selectedUser() const
{
    const QTreeWidgetItem* item = m_users->currentItem();
    // A current item can exist without being selected, so both are required for a name.
    return item != nullptr && item->isSelected() ? item->text(0) : QString();
}

void SystemUser::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    if (!refusal.hasFocus()) {
        return;
    }
    QWidget* focus = nullptr;
    // Group and employee name exist in both forms, and the visible edit form wins. UserName always
    // means the add form, because the edit form's name is read-only.
    switch (refusal.focusAs<SystemUserService::Field>()) {
        case SystemUserService::Field::UserName:
            focus = m_userName;
            break;
        case SystemUserService::Field::Group:
            focus = !m_editGroup->isHidden() ? m_editGroupList : m_group;
            break;
        case SystemUserService::Field::EmployeeName:
            focus = !m_editGroup->isHidden() ? m_editEmployeeName : m_employeeName;
            break;
        case SystemUserService::Field::Password:
            focus = m_password;
            break;
        case SystemUserService::Field::PasswordAgain:
            focus = m_passwordAgain;
            break;
        case SystemUserService::Field::RetypePasswords:
            m_password->clear();
            m_passwordAgain->clear();
            focus = m_password;
            break;
        case SystemUserService::Field::RetypeUserAndPasswords:
            m_userName->clear();
            m_password->clear();
            m_passwordAgain->clear();
            focus = m_userName;
            break;
    }
    if (focus != nullptr) {
        focus->setFocus();
    }
}

void SystemUser::add()
{
    const NewSystemUser user{m_userName->text(), m_group->currentText(), m_employeeName->text(),
                             m_password->text(), m_passwordAgain->text()};
    // Input is checked before the confirmation, so invalid entries are refused without asking
    // first.
    if (const Result<> checked = m_service.checkNew(user); !checked) {
        refuse(checked.refusal());
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("添加用户"),
                              QStringLiteral("您正在添加一个用户，是否继续?"))) {
        return;
    }
    // On success the service returns the text shown to the operator.
    const Result<QString> added = m_service.add(user);
    if (!added) {
        refuse(added.refusal());
        return;
    }
    MessageBox::information(this, *added);
    clearAddFields();
    reloadUsers();
}

void SystemUser::clearAddFields()
{
    // Does nothing while editing, because the add form is hidden then.
    if (!m_addGroup->isEnabled() || m_addGroup->isHidden()) {
        return;
    }
    for (QLineEdit* edit : {m_userName, m_employeeName, m_password, m_passwordAgain}) {
        edit->clear();
    }
    m_group->setCurrentText(SystemUserService::preselectedGroup());
    m_users->setFocus();
}

void SystemUser::startEdit()
{
    const QTreeWidgetItem* item = m_users->currentItem();
    // selectedUser being empty also covers a null item, so item is safe to use below.
    if (selectedUser().isEmpty()) {
        return;
    }
    m_addGroup->hide();
    m_editGroup->show();
    // The list and its buttons are locked while editing so the selection cannot change under the
    // form. cancelEdit unlocks them.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_users), static_cast<QWidget*>(m_edit),
          static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_clearPassword)}) {
        widget->setEnabled(false);
    }
    m_editUserName->setText(item->text(0));
    m_editEmployeeName->setText(item->text(2));
    const QString group = item->text(1);
    offerGroups(m_editGroupList);
    // The super group's own user keeps that group: it is added as an item and the list is locked.
    if (group == SystemUserService::SuperGroup) {
        m_editGroupList->addItem(group);
        m_editGroupList->setCurrentText(group);
        m_editGroupList->setEnabled(false);
    } else if (SystemUserService::groups().contains(group)) {
        m_editGroupList->setCurrentText(group);
    }
    m_editEmployeeName->setFocus();
}

void SystemUser::saveEdit()
{
    const Result<QString> saved = m_service.save(
        m_editUserName->text(), m_editGroupList->currentText(), m_editEmployeeName->text());
    if (!saved) {
        refuse(saved.refusal());
        return;
    }
    // The list is reloaded before the message, so the saved values are already visible behind it.
    reloadUsers();
    MessageBox::information(this, *saved);
    cancelEdit();
}

void SystemUser::cancelEdit()
{
    for (QWidget* widget : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_delete),
                            static_cast<QWidget*>(m_clearPassword)}) {
        widget->setEnabled(true);
    }
    m_editUserName->clear();
    m_editEmployeeName->clear();
    // Undoes the lock from startEdit. offerGroups then drops the extra super-group item.
    m_editGroupList->setEnabled(true);
    offerGroups(m_editGroupList);
    m_addGroup->show();
    m_editGroup->hide();
    // The list is enabled here and not in the loop above, which covers only the buttons.
    m_users->setEnabled(true);
    m_users->setFocus();
}

void SystemUser::removeUser()
{
    const QString user = selectedUser();
    if (user.isEmpty()) {
        return;
    }
    if (const Result<> allowed = m_service.checkRemove(user); !allowed) {
        refuse(allowed.refusal());
        return;
    }
    if (!MessageBox::question(
            this, QStringLiteral("删除确认"),
            QStringLiteral("您正在删除用户：") + user + QStringLiteral(", 是否继续?"))) {
        return;
    }
    // The list is reloaded even after a failed removal, so it shows what the service holds.
    const Result<> removed = m_service.remove(user);
    if (!removed) {
        refuse(removed.refusal());
    }
    reloadUsers();
}

void SystemUser::clearPassword()
{
    const QString user = selectedUser();
    if (user.isEmpty()) {
        return;
    }
    if (!MessageBox::question(
            this, QStringLiteral("清除密码"),
            QStringLiteral("您正在清除用户 ''") + user + QStringLiteral("'' 的密码，是否继续?"))) {
        return;
    }
    // The service returns the confirmation text shown on success.
    const Result<QString> cleared = m_service.clearPassword(user);
    if (!cleared) {
        refuse(cleared.refusal());
        return;
    }
    MessageBox::information(this, *cleared);
}
