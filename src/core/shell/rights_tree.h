#pragma once

#include <QList>
#include <QString>

#include "core/shell/menu_rights.h"
#include "core/shell/menu_tree.h"

// The tick boxes of the rights tree, one per node of the menu tree (by node
// index). A menu node stands for its entries: it is ticked exactly when all
// of them are, which the clicks keep true.
class RightsTree {
public:
    explicit RightsTree(MenuTree menu);

    const MenuTree& menu() const { return m_menu; }
    const QList<bool>& ticks() const { return m_ticks; }
    bool isTicked(int node) const { return m_ticks.value(node, false); }
    int size() const { return static_cast<int>(m_ticks.size()); }
    // The nodes directly below a node, in file order.
    QList<int> children(int node) const;

    // A group's rights: every node below the top level whose caption has a
    // row takes the row's state; the others stay unticked. A menu node is
    // then ticked when all its entries are, as a click would leave it.
    void load(const QList<MenuRight>& rights);

    // A click on a node's tick box; `ticked` is its new state. Ticking
    // ticks everything below, then each unticked parent whose children are
    // now all ticked, upwards. Unticking unticks everything below and every
    // ticked ancestor.
    void setTicked(int node, bool ticked);

    // Every node below the top level with its state, in file order: what
    // the group's rights become.
    QList<MenuRight> rights() const;

private:
    // One past the last node of the subtree at `node` (the file order is a
    // pre-order walk).
    int subtreeEnd(int node) const;
    bool allChildrenTicked(int node) const;

    MenuTree m_menu;
    QList<bool> m_ticks;
};
