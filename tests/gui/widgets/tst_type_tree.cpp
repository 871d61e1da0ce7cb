/*
 * Tests for the catalogue type tree widget. fill() builds items from (id, parent id, name) rows; a
 * row whose parent id matches no row becomes another top-level item after the root. chooseFirst(),
 * chooseType(), a mouse click and an arrow key each set the current type and emit typeChosen.
 * fill() itself emits nothing and drops any earlier choice. The last test builds the tree from
 * ProductCatalog::typeTree() on a temporary installation instead of from hand-made rows.
 */
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include "core/stock/product_catalog.h"
#include "gui/widgets/type_tree.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The type tree as the catalogue screens and pickers use it: built from the
// table, fully expanded, and telling which type was chosen, by click, by key
// or by the screen itself.

namespace {

// The root's name comes from the shared UTF-16 constant, so every comparison here uses the same
// text that constant holds.
QString all()
{
    return QString::fromUtf16(AllProductTypes);
}

// 全部类别(饮料(果汁),O'Brien),失散
TypeTreeNodes sampleTree()
{
    // Each entry is {id, parent id, name}. Row 8 points at parent 42, which no row has, so the
    // tests expect it as the second top-level item, after the root.
    return MakeTree({{1, 0, all()},
                     {2, 1, u"饮料"_s},
                     {3, 1, u"O'Brien"_s},
                     {4, 2, u"果汁"_s},
                     {8, 42, u"失散"_s}});
}

// The search is exact and recursive, so nested items are found too. It returns nullptr when
// nothing matches, which lets a test assert that a name has gone.
QTreeWidgetItem* itemNamed(const TypeTree& tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found =
        tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void click(TypeTree& tree, QTreeWidgetItem* item)
{
    // The click lands at the centre of the item's visual rectangle, so the tree must be shown and
    // the item visible before this is called.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

}  // namespace

class TestTypeTree : public QObject {
    Q_OBJECT

private slots:
    void fillsExpandedWithNothingChosen();
    void screenChoosesFirstOrByName();
    void clicksAndKeysChoose();
    void refillForgetsTheChoice();
    void fromTheCatalogue();
};

void TestTypeTree::fillsExpandedWithNothingChosen()
{
    TypeTree tree;
    // The spy is attached before fill(), so any signal emitted while filling would be counted.
    QSignalSpy chosen(&tree, &TypeTree::typeChosen);
    tree.fill(sampleTree());
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));

    // Two top-level items: the root with id 1, and 失散, whose parent 42 does not exist.
    QCOMPARE(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), all());
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), u"饮料"_s);
    QCOMPARE(root->child(0)->child(0)->text(0), u"果汁"_s);
    QCOMPARE(root->child(1)->text(0), u"O'Brien"_s);
    QCOMPARE(tree.topLevelItem(1)->text(0), u"失散"_s);
    QVERIFY(root->isExpanded());
    QVERIFY(root->child(0)->isExpanded());
    QVERIFY(tree.isHeaderHidden());

    // With nothing chosen the name is empty and the id is 0.
    QCOMPARE(tree.currentType(), QString());
    QCOMPARE(tree.currentTypeId(), 0);
    QCOMPARE(chosen.count(), 0);
}

void TestTypeTree::screenChoosesFirstOrByName()
{
    TypeTree tree;
    QSignalSpy chosen(&tree, &TypeTree::typeChosen);
    // The tree has had no fill() yet.
    tree.chooseFirst();  // empty: nothing to choose
    QCOMPARE(chosen.count(), 0);

    tree.fill(sampleTree());
    tree.chooseFirst();
    QCOMPARE(chosen.count(), 1);
    // The first item is the root, so the chosen name is the all-types name and its id is 1.
    QCOMPARE(chosen.takeFirst().at(0).toString(), all());
    QCOMPARE(tree.currentType(), all());
    QCOMPARE(tree.currentTypeId(), 1);
    // Chosen again: the screen reads the list afresh.
    tree.chooseFirst();
    // The same item is already current, yet a second signal still comes.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), all());

    QVERIFY(tree.chooseType(u"果汁"_s));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"果汁"_s);
    // A nested item is found by name, and its id (4) becomes the current id.
    QCOMPARE(tree.currentTypeId(), 4);
    QVERIFY(tree.chooseType(u"O'Brien"_s));
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"O'Brien"_s);
    // 果 is only a prefix of 果汁. The match must be exact, so the call returns false, emits nothing
    // and leaves O'Brien current.
    QVERIFY(!tree.chooseType(u"果"_s));
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(tree.currentType(), u"O'Brien"_s);
}

void TestTypeTree::clicksAndKeysChoose()
{
    TypeTree tree;
    tree.fill(sampleTree());
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // The spy starts only after the tree is shown, so only clicks and keys are counted.
    QSignalSpy chosen(&tree, &TypeTree::typeChosen);

    click(tree, itemNamed(tree, u"饮料"_s));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"饮料"_s);
    // The same node again: once more, not twice.
    click(tree, itemNamed(tree, u"饮料"_s));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"饮料"_s);
    click(tree, itemNamed(tree, u"失散"_s));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"失散"_s);

    tree.setFocus();
    // In the expanded view the order is root, 饮料, 果汁, O'Brien, 失散. Up from 失散 therefore lands on
    // O'Brien, the root's last child.
    QTest::keyClick(&tree, Qt::Key_Up);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"O'Brien"_s);
    QCOMPARE(tree.currentType(), u"O'Brien"_s);
}

void TestTypeTree::refillForgetsTheChoice()
{
    TypeTree tree;
    tree.fill(sampleTree());
    tree.chooseType(u"饮料"_s);
    // The spy starts after the earlier choice, so only what the refill emits is counted.
    QSignalSpy chosen(&tree, &TypeTree::typeChosen);

    tree.fill(MakeTree({{1, 0, all()}, {9, 1, u"新类别"_s}}));
    // Refilling emits nothing, even though the chosen type 饮料 disappears.
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(tree.currentType(), QString());
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.topLevelItem(0)->child(0)->text(0), u"新类别"_s);
    QVERIFY(itemNamed(tree, u"饮料"_s) == nullptr);
}

void TestTypeTree::fromTheCatalogue()
{
    TempInstallation home;
    QVERIFY(home.isValid());
    QSqlQuery insert(home.db());
    // A type whose parent row is gone still shows, at the top.
    QVERIFY(
        insert.exec(u"INSERT INTO ProductType (ID, ParentID, ProType) VALUES "
                    "(2, 1, '饮料'), (3, 77, '失散'), (4, 2, '果汁')"_s));
    // No row with ID 1 is inserted here, yet the root with the all-types name still comes first in
    // the result.
    const Result<TypeTreeNodes> nodes = ProductCatalog(home.db()).typeTree();
    QVERIFY(nodes.ok());

    TypeTree tree;
    tree.fill(*nodes);
    QCOMPARE(tree.topLevelItemCount(), 2);
    QCOMPARE(tree.topLevelItem(0)->text(0), all());
    QCOMPARE(tree.topLevelItem(0)->child(0)->text(0), u"饮料"_s);
    QCOMPARE(tree.topLevelItem(0)->child(0)->child(0)->text(0), u"果汁"_s);
    QCOMPARE(tree.topLevelItem(1)->text(0), u"失散"_s);
    tree.chooseFirst();
    QCOMPARE(tree.currentType(), all());
    // The catalogue recognises the tree's root name as meaning all types.
    QVERIFY(ProductCatalog::isAllTypes(tree.currentType()));
}

QTEST_MAIN(TestTypeTree)
#include "tst_type_tree.moc"
