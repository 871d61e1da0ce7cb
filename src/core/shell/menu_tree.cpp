/*
 * Parses the tab-indented Menu text into a flat list of nodes in file order, each holding its
 * depth and its parent's index. A file that cannot be opened gives an empty tree.
 */
#include "core/shell/menu_tree.h"

#include <QFile>

MenuTree MenuTree::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return fromText(QString::fromUtf8(file.readAll()));
}

MenuTree MenuTree::fromText(const QString& text)
{
    MenuTree tree;
    QList<int> lastAtDepth;  // index of the latest node seen at each depth
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lets files with CRLF line ends parse like LF ones.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        int depth = 0;
        while (depth < line.size() && line.at(depth) == QLatin1Char('\t')) {
            ++depth;
        }
        const QString caption = line.mid(depth).trimmed();
        // Blank or whitespace-only lines add no node and leave the parents unchanged.
        if (caption.isEmpty()) {
            continue;
        }
        // A line indented deeper than its parent allows hangs under the deepest one.
        depth = qMin(depth, int(lastAtDepth.size()));
        Node node{caption, depth, depth == 0 ? -1 : lastAtDepth.at(depth - 1)};
        // Dropping the deeper entries keeps a later line from hanging under a node of a branch
        // already closed.
        lastAtDepth.resize(depth);
        lastAtDepth.append(int(tree.m_nodes.size()));
        tree.m_nodes.append(node);
    }
    return tree;
}

QStringList MenuTree::entryCaptions() const
{
    QStringList captions;
    for (const Node& node : m_nodes) {
        if (node.depth > 0) {
            captions.append(node.caption);
        }
    }
    return captions;
}
