/*
 * Drives RightsTree, which keeps ticks over a MenuTree read from tab-indented text, using a small
 * hand-written menu and the installation's shipped menu. Ticking a node ticks all below it and
 * then each ancestor whose children are all ticked; unticking a node unticks all below it and each
 * ancestor. load() replaces all ticks from per-entry rows, and rights() gives one row per node
 * below the top level in file order. The helpers find nodes by caption and depth and list ticked
 * captions in node order.
 */
#include <QTest>

#include "core/shell/rights_tree.h"
#include "core/store/installation.h"

using namespace Qt::StringLiterals;

namespace {

// Two menus, one with a sub-menu: A { B { C, D }, E }, F { G }.
const QString Small = u"A\n\tB\n\t\tC\n\t\tD\n\tE\nF\n\tG\n"_s;

// Depth tells a top-level menu from an entry with the same caption, as the shipped "会员管理" exists
// at both depths; -1 when absent.
int nodeOf(const RightsTree& tree, const QString& caption, int depth)
{
    const QList<MenuTree::Node>& nodes = tree.menu().nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).caption == caption && nodes.at(i).depth == depth) {
            return i;
        }
    }
    return -1;
}

// Captions come in node order, so the expected lists follow the file's order.
QStringList tickedCaptions(const RightsTree& tree)
{
    QStringList ticked;
    for (int i = 0; i < tree.size(); ++i) {
        if (tree.isTicked(i)) {
            ticked.append(tree.menu().nodes().at(i).caption);
        }
    }
    return ticked;
}

RightsTree shippedTree()
{
    // The shipped "Menu" file, read as UTF-8 text.
    return RightsTree(MenuTree::fromText(QString::fromUtf8(Installation::shippedFile(u"Menu"_s))));
}

// The rows name entries only, so after a load the top-level menus are ticked only by upward
// propagation.
QList<MenuRight> allEntries(const RightsTree& tree, bool enabled)
{
    QList<MenuRight> rights;
    for (const QString& caption : tree.menu().entryCaptions()) {
        rights.append({caption, enabled});
    }
    return rights;
}

}  // namespace

class TestRightsTree : public QObject {
    Q_OBJECT

private slots:
    // Clicks on the small tree: "+X" ticks X, "-X" unticks it; the start
    // is all unticked or, with "all", everything ticked.
    void propagation_data()
    {
        QTest::addColumn<bool>("startTicked");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("ticked");

        // Small's node indices are A0 B1 C2 D3 E4 F5 G6.
        QTest::newRow("tick a menu ticks all below")
            << false << QStringList{u"+A"_s} << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
        QTest::newRow("one of two children leaves the parent")
            << false << QStringList{u"+C"_s} << QStringList{u"C"_s};
        // After +C and +D both children of B are ticked, so B is; A still has E unticked.
        QTest::newRow("the last child ticks the parent, not yet the grandparent")
            << false << QStringList{u"+C"_s, u"+D"_s} << QStringList{u"B"_s, u"C"_s, u"D"_s};
        QTest::newRow("the walk goes on up while all children are ticked")
            << false << QStringList{u"+E"_s, u"+C"_s, u"+D"_s}
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
        // Unticking D clears B and A above it, but not its sibling C or A's other child E.
        QTest::newRow("untick a leaf unticks every ancestor")
            << true << QStringList{u"-D"_s} << QStringList{u"C"_s, u"E"_s, u"F"_s, u"G"_s};
        QTest::newRow("untick a sub-menu unticks below and above")
            << true << QStringList{u"-B"_s} << QStringList{u"E"_s, u"F"_s, u"G"_s};
        QTest::newRow("untick then tick again restores the whole menu")
            << true << QStringList{u"-C"_s, u"+C"_s}
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s};
        // Unticking E already cleared A; unticking C then clears B and stops at the unticked A,
        // leaving D ticked although its parent is not.
        QTest::newRow("an unticked ancestor ends the walk down from a second untick")
            << true << QStringList{u"-E"_s, u"-C"_s} << QStringList{u"D"_s, u"F"_s, u"G"_s};
    }

    void propagation()
    {
        QFETCH(bool, startTicked);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, ticked);
        RightsTree tree(MenuTree::fromText(Small));
        if (startTicked) {
            tree.load(allEntries(tree, true));
            // Confirms that loading the entries also ticked the top-level menus A and F.
            QCOMPARE(tickedCaptions(tree).size(), tree.size());
        }
        for (const QString& click : clicks) {
            // Matches by caption alone, which suffices because Small's captions are unique.
            const int node = [&] {
                const QList<MenuTree::Node>& nodes = tree.menu().nodes();
                for (int i = 0; i < nodes.size(); ++i) {
                    if (nodes.at(i).caption == click.mid(1)) {
                        return i;
                    }
                }
                return -1;
            }();
            // A misspelt caption gives -1; the failure message names the click.
            QVERIFY2(node >= 0, qPrintable(click));
            tree.setTicked(node, click.startsWith(u'+'));
        }
        QCOMPARE(tickedCaptions(tree), ticked);
    }

    void childrenAreTheDirectOnes()
    {
        const RightsTree tree(MenuTree::fromText(Small));
        // Only direct children: A has B and E, not C and D, which hang under B.
        QCOMPARE(tree.children(0), QList<int>({1, 4}));
        QCOMPARE(tree.children(1), QList<int>({2, 3}));
        QCOMPARE(tree.children(2), QList<int>());
        QCOMPARE(tree.children(5), QList<int>({6}));
    }

    // The shipped menu: "会员服务" has four entries; "会员管理" is both a
    // menu and one of its own entries.
    void shippedMenu()
    {
        RightsTree tree = shippedTree();
        const int service = nodeOf(tree, u"会员服务"_s, 0);
        QVERIFY(service >= 0);
        tree.setTicked(service, true);
        // Ticking the menu ticks its four entries and nothing more, because no other menu gains
        // all its children.
        QCOMPARE(tickedCaptions(tree),
                 QStringList({u"会员服务"_s, u"会员生日提醒"_s, u"会员余额不足提醒"_s,
                              u"会员余次不足提醒"_s, u"会员即将到期提醒"_s}));

        tree.load(allEntries(tree, true));
        const int menu = nodeOf(tree, u"会员管理"_s, 0);
        const int entry = nodeOf(tree, u"会员管理"_s, 1);
        QVERIFY(tree.isTicked(menu));
        // Unticking one entry clears the menu at depth 0 but leaves the same-captioned entry at
        // depth 1 and the other menu ticked.
        tree.setTicked(nodeOf(tree, u"会员发卡"_s, 1), false);
        QVERIFY(!tree.isTicked(menu));
        QVERIFY(tree.isTicked(entry));
        QVERIFY(!tree.isTicked(nodeOf(tree, u"会员发卡"_s, 1)));
        QVERIFY(tree.isTicked(nodeOf(tree, u"会员服务"_s, 0)));
    }

    // Rows name entries only: a row for "会员管理" is the entry, never the
    // menu; entries without a row stay unticked; the last row read wins.
    void loadMatchesEntriesBelowTheTop()
    {
        RightsTree tree = shippedTree();
        QList<MenuRight> rights = allEntries(tree, true);
        // This false row comes after the true row for the same caption, so the last one read wins
        // and the entry ends unticked.
        rights.append({u"会员管理"_s, false});
        // The missing row leaves that entry unticked, and the test expects its top-level menu
        // "员工管理" to stay unticked as a result.
        rights.removeIf([](const MenuRight& right) { return right.caption == u"考勤设置"_s; });
        tree.load(rights);
        QVERIFY(!tree.isTicked(nodeOf(tree, u"会员管理"_s, 1)));
        QVERIFY(!tree.isTicked(nodeOf(tree, u"会员管理"_s, 0)));
        QVERIFY(tree.isTicked(nodeOf(tree, u"会员发卡"_s, 1)));
        QVERIFY(!tree.isTicked(nodeOf(tree, u"考勤设置"_s, 1)));
        QVERIFY(!tree.isTicked(nodeOf(tree, u"员工管理"_s, 0)));
        QVERIFY(tree.isTicked(nodeOf(tree, u"员工管理"_s, 1)));
        QVERIFY(tree.isTicked(nodeOf(tree, u"会员服务"_s, 0)));

        // A fresh load forgets earlier clicks.
        tree.load({});
        QVERIFY(tickedCaptions(tree).isEmpty());
    }

    void rightsAreEveryEntryInFileOrder()
    {
        RightsTree tree(MenuTree::fromText(Small));
        // Ticking B at depth 1 ticks C and D below it; A stays unticked because E is not ticked.
        tree.setTicked(nodeOf(tree, u"B"_s, 1), true);
        const QList<MenuRight> rights = tree.rights();
        QStringList written;
        for (const MenuRight& right : rights) {
            written.append(right.caption + (right.enabled ? u"=1"_s : u"=0"_s));
        }
        // A and F are top-level and get no row; B, a sub-menu below the top, does.
        QCOMPARE(written, QStringList({u"B=1"_s, u"C=1"_s, u"D=1"_s, u"E=0"_s, u"G=0"_s}));
    }
};

QTEST_GUILESS_MAIN(TestRightsTree)
#include "tst_rights_tree.moc"
