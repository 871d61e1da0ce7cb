#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rights tree of the file Menu: one caption per line, each deeper level
// indented by one more tab. The top level names the main menus, the level
// below their entries, whose captions are the keys of the menu rights.
class MenuTree {
public:
    struct Node {
        QString caption;
        int depth = 0;
        int parent = -1;  // index into nodes(), -1 for a top node
    };

    static MenuTree fromFile(const QString& path);
    static MenuTree fromText(const QString& text);

    const QList<Node>& nodes() const { return m_nodes; }
    // Captions of every node below the top level, in file order.
    QStringList entryCaptions() const;

private:
    QList<Node> m_nodes;
};
