/*
 * The member list dialog. It has a grid fed by the list service's row source, a row of buttons
 * that open other menu screens by caption, a number search, and first, previous, last and next
 * moves. Screens are looked up in a map built from all menu entries. Each launch checks the
 * department's menu right first and reloads the grid after the screen closes. The grid's model
 * reads rows in portions, so last, next and find fetch more before moving. Export and the
 * all-passwords action ask the list service for permission before acting.
 */
#include "gui/members/member_management.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/menu_rights.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/grid_model.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

MemberManagement::MemberManagement(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_list(context.database().connection(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("memberManagementDialog"));
    setWindowTitle(QStringLiteral("会员管理"));

    // Captions are the keys; launch buttons and shortcuts find their screen by them.
    for (const ScreenEntry& entry : allScreens()) {
        m_screens.insert(entry.caption, entry);
    }

    m_grid = named(new DataGrid(this), QStringLiteral("memberDataGrid"));
    m_grid->setColumns(MemberList::columns());
    m_grid->setFooter(MemberList::footer());
    m_grid->setFrozenColumns(MemberList::frozenColumns());
    // Export and passwords are admin's: the screen asks the service first.
    m_grid->setExportGuarded(true);
    auto* passwords = new QAction(QStringLiteral("修改/清空所有会员密码"), this);
    passwords->setObjectName(QStringLiteral("allPasswordsAction"));
    m_grid->addContextAction(passwords);
    // An export request comes here, and exportRequested calls exportToExcel only after mayExport
    // agrees.
    connect(m_grid, &DataGrid::exportRequested, this, &MemberManagement::exportRequested);
    connect(passwords, &QAction::triggered, this, &MemberManagement::changeAllPasswords);

    auto* launchRow = new QHBoxLayout;
    int at = 0;
    // Buttons are named by their position: the first launch is launchPushButton0, the next
    // launchPushButton1, and so on.
    for (const MemberListLaunch& item : MemberList::launches()) {
        auto* button = named(new QPushButton(item.button, this),
                             QStringLiteral("launchPushButton%1").arg(at++));
        button->setAutoDefault(false);
        // A screen not part of this build stays off, as its menu entry does.
        button->setEnabled(m_screens.contains(item.menuEntry));
        const QString entry = item.menuEntry;
        connect(button, &QPushButton::clicked, this, [this, entry] { launch(entry); });
        // The button map is keyed by menu caption. The function keys below look their button up
        // here to follow its enabled state.
        m_launchButtons.insert(entry, button);
        launchRow->addWidget(button);
    }
    const struct {
        Qt::Key key;
        const char* entry;
    } keys[] = {{Qt::Key_F8, "会员发卡"}, {Qt::Key_F9, "会员存款"}, {Qt::Key_F10, "计次充值"}};
    // F8, F9 and F10 go through launch, which applies the same right check as the buttons.
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key.key), this);
        const QString entry = QString::fromUtf8(key.entry);
        connect(shortcut, &QShortcut::activated, this, [this, entry] {
            // The key acts as its button, which is off when nothing is built.
            if (m_launchButtons.value(entry)->isEnabled()) {
                launch(entry);
            }
        });
    }

    auto* search =
        named(new QGroupBox(QStringLiteral("会员信息"), this), QStringLiteral("searchGroupBox"));
    m_searchEdit = named(new QLineEdit(search), QStringLiteral("searchLineEdit"));
    installMemberNumberFilter(m_searchEdit);
    m_findButton = named(new QPushButton(QStringLiteral("查  找 &Q"), search),
                         QStringLiteral("findPushButton"));
    m_findButton->setAutoDefault(false);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->addWidget(new QLabel(QStringLiteral("会员编号："), search));
    searchRow->addWidget(m_searchEdit);
    searchRow->addWidget(m_findButton);
    const struct {
        const char* text;
        const char* hint;
        const char* name;
        int which;  // 0 first, 1 previous, 2 last, 3 next
    } moves[] = {{"<<", "第一条", "firstPushButton", 0},
                 {"<", "上一条", "previousPushButton", 1},
                 {">>", "最后一条", "lastPushButton", 2},
                 {">", "下一条", "nextPushButton", 3}};
    for (const auto& move : moves) {
        auto* button = named(new QPushButton(QString::fromUtf8(move.text), search),
                             QString::fromLatin1(move.name));
        button->setToolTip(QString::fromUtf8(move.hint));
        button->setAutoDefault(false);
        const int which = move.which;
        connect(button, &QPushButton::clicked, this, [this, which] {
            // The current row is read before any fetch. With no selection it is -1.
            const int current = m_grid->currentRow();
            switch (which) {
                case 0:
                    moveTo(0);
                    break;
                case 1:
                    // At the first row, or with no selection, max keeps the target at row 0.
                    moveTo(std::max(current - 1, 0));
                    break;
                case 2:
                    // Fetching everything first makes the last move reach the true last member,
                    // not the last row read so far.
                    if (auto* model = qobject_cast<GridModel*>(m_grid->view()->model())) {
                        model->fetchAll();
                    }
                    moveTo(m_grid->rowCount() - 1);
                    break;
                default:
                    if (auto* model = qobject_cast<GridModel*>(m_grid->view()->model());
                        model && current + 1 >= m_grid->rowCount() && model->canFetchMore({})) {
                        model->fetchMore({});
                    }
                    moveTo(std::min(current + 1, m_grid->rowCount() - 1));
                    break;
            }
        });
        searchRow->addWidget(button);
    }

    m_exitButton = named(new QPushButton(QStringLiteral("退  出(ESC)"), this),
                         QStringLiteral("exitPushButton"));
    m_exitButton->setAutoDefault(false);
    launchRow->addStretch();
    launchRow->addWidget(m_exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(launchRow);
    layout->addWidget(search);
    layout->addWidget(m_grid, 1);

    connect(m_findButton, &QPushButton::clicked, this, &MemberManagement::find);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
    reload();
}

QPushButton* MemberManagement::launchButton(const QString& menuEntry) const
{
    return m_launchButtons.value(menuEntry);
}

void MemberManagement::reload()
{
    m_grid->setRowSource(m_list.source());
}

void MemberManagement::moveTo(int row)
{
    // An out-of-range row is ignored; for an empty grid the target is -1. Focus still moves to the
    // grid.
    if (row >= 0 && row < m_grid->rowCount()) {
        m_grid->setCurrentRow(row);
    }
    m_grid->view()->setFocus();
}

void MemberManagement::find()
{
    // An entry that normalizes to empty does not search and just returns focus to the field.
    const QString number = MemberList::normalizedNumber(m_searchEdit->text());
    if (number.isEmpty()) {
        m_searchEdit->setFocus();
        return;
    }
    // Members are matched on the CardsName1 column.
    int row = m_grid->findRow(QStringLiteral("CardsName1"), number);
    if (row < 0) {
        // Not among the rows read so far: read on only for a member that exists.
        const Result<bool> exists = m_list.contains(number);
        if (!exists) {
            showRefusal(this, exists.refusal());
            return;
        }
        auto* model = qobject_cast<GridModel*>(m_grid->view()->model());
        // Portions are read until the number turns up or the model has no more. When the member
        // does not exist, the loop does not run.
        while (*exists && row < 0 && model && model->canFetchMore({})) {
            model->fetchMore({});
            row = m_grid->findRow(QStringLiteral("CardsName1"), number);
        }
    }
    // A member that is not found gets a timed message, and the field is selected for retyping.
    if (row < 0) {
        MessageBox::plainTimed(this, MemberList::notFoundMessage());
        m_searchEdit->setFocus();
        m_searchEdit->selectAll();
        return;
    }
    moveTo(row);
}

void MemberManagement::launch(const QString& menuEntry)
{
    // A caption with no screen in the map does nothing.
    const auto screen = m_screens.constFind(menuEntry);
    if (screen == m_screens.constEnd()) {
        return;
    }
    // Rights are read from the database for the session's department at each launch. A caption
    // missing from the result counts as no right.
    const MenuStates states =
        menuStates(m_context.database().connection(), m_context.session.DeptName, {menuEntry});
    if (!states.enabled.value(menuEntry, false)) {
        MessageBox::information(this, MemberList::noRightMessage());
        return;
    }
    screen->open(this, m_context);
    // Reloading gives the grid a fresh row source, so changes made by the launched screen show up.
    reload();
}

void MemberManagement::exportRequested()
{
    const Result<> allowed = m_list.mayExport();
    if (!allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    m_grid->exportToExcel();
}

void MemberManagement::changeAllPasswords()
{
    const Result<> allowed = m_list.mayChangeAllPasswords();
    if (!allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    // The steps run in a fixed order: permission, warning, password, then confirmation. Cancelling
    // any prompt stops with nothing changed.
    if (!MessageBox::question(this, MemberList::passwordsWarningTitle(),
                              MemberList::passwordsWarning())) {
        return;
    }
    const std::optional<QString> password =
        InputBox::getText(this, MemberList::passwordTitle(), MemberList::passwordPrompt());
    if (!password) {
        return;
    }
    const std::optional<QString> confirmation =
        InputBox::getText(this, MemberList::confirmationTitle(), MemberList::confirmationPrompt());
    if (!confirmation) {
        return;
    }
    // Both texts go to the service, which does the comparing and the change and returns the
    // message to show.
    const Result<QString> changed = m_list.changeAllPasswords(*password, *confirmation);
    if (!changed) {
        showRefusal(this, changed.refusal());
        return;
    }
    MessageBox::information(this, *changed);
}
