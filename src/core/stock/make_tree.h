#pragma once

#include <QList>
#include <QString>
#include <vector>

// One row of ProductType: the types form a tree through ParentID (0 for a
// top row). The root row "全部类别" stands for every type.
struct ProductTypeRow {
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;  // column ProType
};

struct TypeTreeNode {
    qint64 id = 0;
    QString name;
    std::vector<TypeTreeNode> children;  // in the order of the rows
};

// The top-level nodes.
using TypeTreeNodes = std::vector<TypeTreeNode>;

// The type tree of the rows, taken in the order given (ParentID, then ID, as
// the catalogue reads them): a row with ParentID 0 becomes a top-level node,
// any other a child of the node already made for its parent. A row whose
// parent is missing, or comes only later in that order, is put at the top
// level rather than dropped, so every type can still be chosen.
TypeTreeNodes MakeTree(const QList<ProductTypeRow>& rows);

// The root type's name; wherever a type is chosen it stands for all types.
inline constexpr char16_t AllProductTypes[] = u"全部类别";
