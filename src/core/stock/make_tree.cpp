#include "core/stock/make_tree.h"

#include <QHash>

namespace {

constexpr qsizetype NoParent = -1;

TypeTreeNode nodeOf(const QList<ProductTypeRow>& rows, const QList<QList<qsizetype>>& children,
                    qsizetype row)
{
    TypeTreeNode node{rows.at(row).id, rows.at(row).name, {}};
    node.children.reserve(children.at(row).size());
    for (const qsizetype child : children.at(row)) {
        node.children.push_back(nodeOf(rows, children, child));
    }
    return node;
}

}  // namespace

TypeTreeNodes MakeTree(const QList<ProductTypeRow>& rows)
{
    // Parents are decided in one pass in row order, as the rows are built:
    // only a row met earlier can be a parent, which also keeps a loop of
    // ParentIDs from hanging anything.
    QHash<qint64, qsizetype> built;
    QList<qsizetype> tops;
    QList<QList<qsizetype>> children(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const ProductTypeRow& type = rows.at(row);
        const qsizetype parent =
            type.parentId == 0 ? NoParent : built.value(type.parentId, NoParent);
        if (parent == NoParent) {
            tops.append(row);
        } else {
            children[parent].append(row);
        }
        built.insert(type.id, row);
    }

    TypeTreeNodes tree;
    tree.reserve(tops.size());
    for (const qsizetype row : tops) {
        tree.push_back(nodeOf(rows, children, row));
    }
    return tree;
}
