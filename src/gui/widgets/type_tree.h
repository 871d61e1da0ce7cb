#pragma once

#include <QTreeWidget>

#include "core/stock/make_tree.h"

// The product type tree of the catalogue screens and pickers: one column,
// no header, filled from ProductCatalog::typeTree() and fully expanded. The
// root "全部类别" comes from the table like every other type.
class TypeTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit TypeTree(QWidget* parent = nullptr);

    // Replaces the nodes; none is chosen afterwards. The tree takes the focus.
    void fill(const TypeTreeNodes& tree);
    // Chooses the first node (the root "全部类别"), as a click would.
    void chooseFirst();
    // Chooses the node of this name, as a click would; false when none has it.
    bool chooseType(const QString& name);

    // The name of the current node; empty when there is none.
    QString currentType() const;
    // The ProductType ID of the current node; 0 when there is none.
    qint64 currentTypeId() const;

signals:
    // A node was clicked (again, too: the list is then read afresh) or
    // reached with the keys.
    void typeChosen(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void addNodes(QTreeWidgetItem* parent, const std::vector<TypeTreeNode>& nodes);
    void choose(QTreeWidgetItem* item);

    QTreeWidgetItem* m_currentBeforePress = nullptr;
    bool m_filling = false;
};
