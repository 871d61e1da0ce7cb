/*
 * Fills a one-column, read-only tree from nested type nodes and keeps each node's ID on its item
 * under Qt::UserRole. It turns a change of current item into typeChosen with the node's name. It
 * does the same for a click on the item that was current before the press. mousePressEvent records
 * that item before Qt moves the selection, and m_filling stops fill's clear() and
 * setCurrentItem(nullptr) from emitting.
 */
#include "gui/widgets/type_tree.h"

#include <QMouseEvent>

namespace {

constexpr int TypeIdRole = Qt::UserRole;

}  // namespace

TypeTree::TypeTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { choose(current); });
    // A click on the node already chosen changes nothing in the view, yet
    // the screens read its list again.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click that moved the current item has already emitted through currentItemChanged, so
        // only a click on the item that was current before the press emits here.
        if (item == m_currentBeforePress) {
            choose(item);
        }
    });
}

void TypeTree::fill(const TypeTreeNodes& tree)
{
    m_filling = true;
    clear();
    // Reset because clear() deletes the item this may point at.
    m_currentBeforePress = nullptr;
    addNodes(nullptr, tree);
    expandAll();
    setCurrentItem(nullptr);
    m_filling = false;
    setFocus();
}

void TypeTree::addNodes(QTreeWidgetItem* parent, const std::vector<TypeTreeNode>& nodes)
{
    for (const TypeTreeNode& node : nodes) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, node.name);
        item->setData(0, TypeIdRole, node.id);
        addNodes(item, node.children);
    }
}

void TypeTree::chooseFirst()
{
    QTreeWidgetItem* first = topLevelItem(0);
    if (first == nullptr) {
        return;
    }
    // setCurrentItem on the item that is already current emits no currentItemChanged, so choose is
    // called directly to emit anyway.
    if (first == currentItem()) {
        choose(first);
    } else {
        setCurrentItem(first);
    }
}

bool TypeTree::chooseType(const QString& name)
{
    const QList<QTreeWidgetItem*> found =
        findItems(name, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    if (found.isEmpty()) {
        return false;
    }
    if (found.first() == currentItem()) {
        choose(found.first());
    } else {
        setCurrentItem(found.first());
    }
    return true;
}

QString TypeTree::currentType() const
{
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr ? item->text(0) : QString();
}

qint64 TypeTree::currentTypeId() const
{
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr ? item->data(0, TypeIdRole).toLongLong() : 0;
}

void TypeTree::mousePressEvent(QMouseEvent* event)
{
    m_currentBeforePress = currentItem();
    QTreeWidget::mousePressEvent(event);
}

void TypeTree::choose(QTreeWidgetItem* item)
{
    if (m_filling || item == nullptr) {
        return;
    }
    emit typeChosen(item->text(0));
}
