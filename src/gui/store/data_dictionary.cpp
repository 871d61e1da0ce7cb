/*
 * Shows the dictionary's categories in a TypeTree and the entries of the chosen category in a
 * one-column grid, with add and delete acting on that category. m_listed holds the category on
 * screen: listEntries sets it, and addEntry and deleteEntry read it, so every change goes to the
 * category shown. Each action builds a new DataDictionaryService from the database connection and
 * the operator's rights. After a successful add or delete the entries are listed again.
 */
#include "gui/store/data_dictionary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/store/data_dictionary_service.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/type_tree.h"

namespace {
// One column key is shared by the grid's column, the GridRows built in listEntries and the lookups
// in addEntry and deleteEntry. All of them must use the same value.
const QString EntryField = QStringLiteral("Units");
// The category listed when the dialog opens.
const QString FirstCategory = QStringLiteral("计量单位");
}  // namespace

DataDictionary::DataDictionary(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("dataDictionaryDialog"));
    setWindowTitle(QStringLiteral("数据字典管理"));

    auto* title = new QLabel(QStringLiteral("数据字典管理"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_tree = new TypeTree(this);
    m_tree->setObjectName(QStringLiteral("categoryTree"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("entryGrid"));
    m_grid->setColumns({GridColumn::text(EntryField, QStringLiteral("名称"))});

    auto* add = new QPushButton(QStringLiteral("添 加 (&A)"), this);
    add->setObjectName(QStringLiteral("addPushButton"));
    auto* remove = new QPushButton(QStringLiteral("删 除 (&D)"), this);
    remove->setObjectName(QStringLiteral("deletePushButton"));
    auto* back = new QPushButton(QStringLiteral("返 回 (&E)"), this);
    back->setObjectName(QStringLiteral("returnPushButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {add, remove, back}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree, 2);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    resize(620, 420);

    connect(m_tree, &TypeTree::typeChosen, this, &DataDictionary::listEntries);
    connect(add, &QPushButton::clicked, this, &DataDictionary::addEntry);
    connect(remove, &QPushButton::clicked, this, &DataDictionary::deleteEntry);
    // Esc rejects too.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    buildTree();
    // When chooseType returns false, the first category's entries are listed directly here, so
    // m_listed and the grid still start on that category.
    if (!m_tree->chooseType(FirstCategory)) {
        listEntries(FirstCategory);
    }
    m_grid->view()->setFocus();
}

void DataDictionary::buildTree()
{
    const Result<TypeTreeNodes> tree =
        DataDictionaryService(m_context.database().connection(), m_context.rights).categoryTree();
    // A refused tree is shown, and the tree is then filled with no nodes in its place.
    if (!tree) {
        showRefusal(this, tree.refusal());
    }
    m_tree->fill(tree.valueOr(TypeTreeNodes()));
}

void DataDictionary::listEntries(const QString& category)
{
    // m_listed is set before the query, so even a refused category stays the target of add and
    // delete; their own service calls then accept or refuse it.
    m_listed = category;
    const Result<QStringList> entries =
        DataDictionaryService(m_context.database().connection(), m_context.rights)
            .entries(category);
    // On a refusal the grid is still rebuilt with no rows, so the previous category's entries do
    // not stay visible.
    if (!entries) {
        showRefusal(this, entries.refusal());
    }
    GridRows rows({EntryField});
    for (const QString& entry : entries.valueOr(QStringList())) {
        rows.appendRow({entry});
    }
    m_grid->setRows(std::move(rows));
}

void DataDictionary::addEntry()
{
    const DataDictionaryService service(m_context.database().connection(), m_context.rights);
    // The root and a refused operator get no input box.
    if (const Result<> open = service.checkCategory(m_listed); !open) {
        showRefusal(this, open.refusal());
        return;
    }
    // A cancelled input box gives no value, and nothing is added.
    const std::optional<QString> answer =
        InputBox::getText(this, m_listed, QStringLiteral("请输入新名称："));
    if (!answer) {
        return;
    }
    const Result<> added = service.add(m_listed, *answer);
    if (!added) {
        showRefusal(this, added.refusal());
        return;
    }
    listEntries(m_listed);
    // The new entry is made current by its trimmed text; for example, a typed "  kg " is looked up
    // as "kg".
    m_grid->setCurrentRow(m_grid->findRow(EntryField, answer->trimmed()));
    m_grid->view()->setFocus();
}

void DataDictionary::deleteEntry()
{
    // No current row, which includes an empty grid, means there is nothing to delete. No
    // confirmation is asked before the removal.
    if (m_grid->currentRow() < 0) {
        return;
    }
    const Result<> removed =
        DataDictionaryService(m_context.database().connection(), m_context.rights)
            .remove(m_listed, m_grid->currentValue(EntryField).toString());
    if (!removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    // The list is read again from the service, so the grid shows what is stored after the removal.
    listEntries(m_listed);
    m_grid->view()->setFocus();
}
