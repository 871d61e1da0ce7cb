#pragma once

#include <QDialog>
#include <QList>

#include "core/shell/rights_tree.h"
#include "core/shell/system_user_service.h"

class AppContext;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "系统用户管理": the operators, and the menu rights of each user group as
// a tree of tick boxes read from the file Menu. Rights count from the
// next login.
class SystemUser : public QDialog {
    Q_OBJECT

public:
    explicit SystemUser(AppContext& context, QWidget* parent = nullptr);

private:
    QWidget* buildUsers();
    QWidget* buildRights();
    void buildRightsTree();

    void reloadUsers();
    // The selected user's name; empty when none is selected.
    QString selectedUser() const;

    void add();
    void clearAddFields();
    void startEdit();
    void saveEdit();
    void cancelEdit();
    void removeUser();
    void clearPassword();
    // Shows the refusal, empties the fields it names and focuses its field.
    void refuse(const Refusal& refusal);

    // The current group's rights into the tree.
    void loadRights();
    // A click on a tick box: the tree's rule, then every box shown anew.
    void tickChanged(QTreeWidgetItem* item);
    void showTicks();
    void updateRights();

    AppContext& m_context;
    SystemUserService m_service;
    RightsTree m_rights;
    QList<QTreeWidgetItem*> m_items;  // by node index

    QTreeWidget* m_users = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_clearPassword = nullptr;

    QGroupBox* m_addGroup = nullptr;
    QLineEdit* m_userName = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_employeeName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_passwordAgain = nullptr;

    QGroupBox* m_editGroup = nullptr;
    QLineEdit* m_editUserName = nullptr;
    QComboBox* m_editGroupList = nullptr;
    QLineEdit* m_editEmployeeName = nullptr;

    QComboBox* m_rightsGroup = nullptr;
    QTreeWidget* m_tree = nullptr;
};
