/*
 * Base of the setup screens. The constructor builds the titled list and the three buttons; the
 * subclass builds its panel and calls finishLayout, which lays everything out, wires the buttons
 * to showPanel, hidePanel and the pure virtual entry methods, and fills the list. Showing the
 * dialog fills it again and focuses the list. showPanel and hidePanel switch between browsing and
 * entering by resizing the dialog and disabling add, delete and, if configured, the list.
 */
#include "gui/widgets/entry_list_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/widgets/data_grid.h"
#include "gui/widgets/named.h"

EntryListDialog::EntryListDialog(const Texts& texts, QWidget* parent) : QDialog(parent)
{
    auto* group = named(new QGroupBox(texts.groupTitle, this), texts.groupName);
    m_group = group;
    m_grid = named(new DataGrid(group), texts.gridName);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    m_addButton = makeButton(texts.addText, QStringLiteral("addPushButton"), this);
    m_deleteButton = makeButton(texts.deleteText, QStringLiteral("deletePushButton"), this);
    m_backButton =
        makeButton(QStringLiteral("返  回(&E)"), QStringLiteral("returnPushButton"), this);
}

QPushButton* EntryListDialog::makeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = named(new QPushButton(text, parent), name);
    button->setAutoDefault(false);
    return button;
}

// Must run once, after the subclass has made the panel and its widgets, because the panel and
// cancel and confirm buttons are only known here.
void EntryListDialog::finishLayout(QWidget* panel, std::initializer_list<QLayout*> rows,
                                   QPushButton* confirm, QPushButton* cancel, const Sizes& sizes)
{
    m_panel = panel;
    m_sizes = sizes;
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(confirm);
    panelButtons->addWidget(cancel);
    auto* panelLayout = new QVBoxLayout(panel);
    for (QLayout* row : rows) {
        panelLayout->addLayout(row);
    }
    panelLayout->addLayout(panelButtons);
    panel->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_addButton, m_deleteButton, m_backButton}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group, 1);
    layout->addLayout(buttons);
    layout->addWidget(panel);
    // The dialog starts at the panel-closed height; showPanel and hidePanel switch between the two
    // heights from sizes.
    resize(sizes.width, sizes.height);

    connect(m_addButton, &QPushButton::clicked, this, &EntryListDialog::showPanel);
    connect(cancel, &QPushButton::clicked, this, &EntryListDialog::hidePanel);
    connect(confirm, &QPushButton::clicked, this, &EntryListDialog::addEntry);
    connect(m_deleteButton, &QPushButton::clicked, this, &EntryListDialog::removeEntry);
    connect(m_backButton, &QPushButton::clicked, this, &QDialog::reject);

    // reload is pure virtual, so it is only reachable once the subclass exists; called here it
    // runs the subclass's version.
    reload();
}

void EntryListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filling again on each show picks up changes made while the dialog was hidden.
    reload();
    m_grid->view()->setFocus();
}

void EntryListDialog::showPanel()
{
    m_panel->show();
    resize(width(), m_sizes.heightWithPanel);
    // Add and delete stay off while entering, so a second entry or a delete cannot start until
    // hidePanel runs.
    m_addButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    if (m_sizes.gridLockedWhileEntering) {
        m_grid->setEnabled(false);
    }
    startEntry();
}

void EntryListDialog::hidePanel()
{
    // findChildren searches the whole panel, so edits in nested layouts and widgets are cleared
    // too.
    for (QLineEdit* edit : m_panel->findChildren<QLineEdit*>()) {
        edit->clear();
    }
    m_panel->hide();
    m_addButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    if (m_sizes.gridLockedWhileEntering) {
        m_grid->setEnabled(true);
    }
    resize(width(), m_sizes.height);
}
