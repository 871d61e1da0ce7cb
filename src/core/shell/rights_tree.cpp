/*
 * Keeps one tick per menu node, indexed like the menu's pre-order node list, where a subtree is a
 * contiguous run of deeper nodes after its root. load() and setTicked() set ticks downward first
 * and then derive parents from their direct children, so a node with children ends up ticked
 * exactly when all of them are.
 */
#include "core/shell/rights_tree.h"

#include <QHash>

RightsTree::RightsTree(MenuTree menu) : m_menu(std::move(menu))
{
    // Every node starts unticked, top-level nodes included, which never take a stored right.
    m_ticks = QList<bool>(m_menu.nodes().size(), false);
}

QList<int> RightsTree::children(int node) const
{
    QList<int> found;
    const QList<MenuTree::Node>& nodes = m_menu.nodes();
    // Only the node's own subtree range is scanned, and only nodes whose parent is this one count.
    for (int i = node + 1; i < subtreeEnd(node); ++i) {
        if (nodes.at(i).parent == node) {
            found.append(i);
        }
    }
    return found;
}

int RightsTree::subtreeEnd(int node) const
{
    const QList<MenuTree::Node>& nodes = m_menu.nodes();
    const int depth = nodes.at(node).depth;
    int end = node + 1;
    // For node 2 at depth 1 followed by depths 2, 2, 1, the end is 5.
    while (end < nodes.size() && nodes.at(end).depth > depth) {
        ++end;
    }
    return end;
}

bool RightsTree::allChildrenTicked(int node) const
{
    const QList<int> below = children(node);
    for (int child : below) {
        if (!m_ticks.at(child)) {
            return false;
        }
    }
    // A leaf returns false, so it is never derived from children.
    return !below.isEmpty();
}

void RightsTree::load(const QList<MenuRight>& rights)
{
    m_ticks.fill(false);
    QHash<QString, bool> stored;
    // In the order read: a later row for a caption wins, as in the menu.
    for (const MenuRight& right : rights) {
        stored.insert(right.caption, right.enabled);
    }
    const QList<MenuTree::Node>& nodes = m_menu.nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).depth > 0) {
            m_ticks[i] = stored.value(nodes.at(i).caption, false);
        }
    }
    // Deepest first, so that a node's children are settled before it.
    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
        // Only nodes with children are recomputed; a stored row for a menu node is overridden by
        // its children's state.
        if (!children(i).isEmpty()) {
            m_ticks[i] = allChildrenTicked(i);
        }
    }
}

void RightsTree::setTicked(int node, bool ticked)
{
    if (node < 0 || node >= m_ticks.size()) {
        return;
    }
    const int end = subtreeEnd(node);
    for (int i = node; i < end; ++i) {
        m_ticks[i] = ticked;
    }
    const QList<MenuTree::Node>& nodes = m_menu.nodes();
    for (int parent = nodes.at(node).parent; parent >= 0; parent = nodes.at(parent).parent) {
        if (ticked) {
            // An already ticked parent ends the walk, and so does one whose
            // children are not all ticked yet.
            if (m_ticks.at(parent) || !allChildrenTicked(parent)) {
                break;
            }
            m_ticks[parent] = true;
        } else {
            if (!m_ticks.at(parent)) {
                break;
            }
            m_ticks[parent] = false;
        }
    }
}

QList<MenuRight> RightsTree::rights() const
{
    QList<MenuRight> all;
    const QList<MenuTree::Node>& nodes = m_menu.nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).depth > 0) {
            all.append({nodes.at(i).caption, m_ticks.at(i)});
        }
    }
    return all;
}
