/*
 * Drives the data dictionary screen through its category tree, entry grid and add and delete
 * buttons against a fresh temporary installation. init builds and shows the screen, then waits
 * until it is exposed so that focus and header mouse clicks behave as they do on screen. It keeps
 * pointers to the tree and grid, which the screen owns. Answers for the input box are queued
 * before a click, and cleanup fails any test that leaves one unused. Results are read from the
 * grid's Units column and, where storage matters, straight from the UnitOfMeasurement table.
 */
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "gui/shell/screens.h"
#include "gui/store/data_dictionary.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/type_tree.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// "数据字典管理" driven as the operator does: the tree, the list of the
// chosen category, adding through the input box and deleting the current
// entry, with the refusals shown.

namespace {

// Reads the Units column of every row in display order, so comparisons also check the order.
QStringList listed(DataGrid* grid)
{
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row) {
        names.append(grid->value(row, u"Units"_s).toString());
    }
    return names;
}

// Clicks the middle of the first header section in viewport coordinates, so the header receives a
// real mouse click, which is what toggles sorting.
void clickTitle(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                             header->height() / 2));
}

// The units of measure a fresh installation holds, in the order the screen first lists them.
const QStringList Units = {u"个"_s, u"件"_s, u"瓶"_s,   u"盒"_s, u"包"_s,
                           u"袋"_s, u"次"_s, u"千克"_s, u"套"_s};

}  // namespace

class TestDataDictionaryScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registeredUnderItsMenuCaption();
    void opensOnTheUnitsOfMeasure();
    void choosingACategoryListsItsEntries();
    void addThroughTheInputBox_data();
    void addThroughTheInputBox();
    void rootAsksNothing();
    void deleteCurrentEntry();
    void titleClickSorts();

private:
    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<DataDictionary> m_screen;
    // Owned by m_screen, so it is valid only until the screen is reset.
    TypeTree* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
};

void TestDataDictionaryScreen::init()
{
    // Cleared before the screen exists, so no answer left by an earlier failed test can reach it.
    InputBox::clearQueue();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_screen = std::make_unique<DataDictionary>(m_home->context());
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    m_tree = CHILD(TypeTree, m_screen.get(), u"categoryTree"_s);
    m_grid = CHILD(DataGrid, m_screen.get(), u"entryGrid"_s);
}

void TestDataDictionaryScreen::cleanup()
{
    // The screen goes before the installation it was built on. The pending check then fails any
    // test that queued an answer the screen never asked for.
    m_screen.reset();
    m_home.reset();
    QCOMPARE(InputBox::pendingAnswers(), 0);
    InputBox::clearQueue();
}

void TestDataDictionaryScreen::registeredUnderItsMenuCaption()
{
    const QList<ScreenEntry> screens = allScreens();
    QVERIFY(std::any_of(screens.cbegin(), screens.cend(), [](const ScreenEntry& entry) {
        return entry.caption == u"数据字典管理"_s;
    }));
}

void TestDataDictionaryScreen::opensOnTheUnitsOfMeasure()
{
    QCOMPARE(m_screen->windowTitle(), u"数据字典管理"_s);
    QCOMPARE(CHILD(QLabel, m_screen.get(), u"titleLabel"_s)->text(), u"数据字典管理"_s);
    QCOMPARE(CHILD(QPushButton, m_screen.get(), u"addPushButton"_s)->text(), u"添 加 (&A)"_s);
    QCOMPARE(CHILD(QPushButton, m_screen.get(), u"deletePushButton"_s)->text(), u"删 除 (&D)"_s);
    QCOMPARE(CHILD(QPushButton, m_screen.get(), u"returnPushButton"_s)->text(), u"返 回 (&E)"_s);

    // One expanded root holds seven categories, and the screen opens on the units category, whose
    // nine entries fill the grid with focus on its view.
    QCOMPARE(m_tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    QCOMPARE(root->text(0), u"数据字典"_s);
    QCOMPARE(root->childCount(), 7);
    QVERIFY(root->isExpanded());
    QCOMPARE(m_tree->currentType(), u"计量单位"_s);

    QCOMPARE(m_grid->view()->model()->headerData(0, Qt::Horizontal).toString(), u"名称"_s);
    QCOMPARE(listed(m_grid), Units);
    QCOMPARE(m_screen->focusWidget(), static_cast<QWidget*>(m_grid->view()));
    QCOMPARE(m_grid->view()->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestDataDictionaryScreen::choosingACategoryListsItsEntries()
{
    QVERIFY(m_tree->chooseType(u"班次设置"_s));
    QCOMPARE(listed(m_grid), (QStringList{u"早班"_s, u"中班"_s, u"晚班"_s}));
    // The root is not a category in its own right, so choosing it leaves the list empty.
    QVERIFY(m_tree->chooseType(u"数据字典"_s));
    QCOMPARE(m_grid->rowCount(), 0);
}

// Answers are trimmed before they are checked, so an answer of only blanks counts as empty and the
// new row stores its character without the spaces; nullopt is a cancel.
void TestDataDictionaryScreen::addThroughTheInputBox_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("message");  // empty: none shown
    QTest::addColumn<QString>("added");    // empty: nothing added
    QTest::newRow("new") << std::optional<QString>(u" 打 "_s) << QString() << u"打"_s;
    QTest::newRow("cancel") << std::optional<QString>() << QString() << QString();
    QTest::newRow("only blanks") << std::optional<QString>(u"  "_s) << u"对不起, 您输入为空!"_s
                                 << QString();
    QTest::newRow("existing") << std::optional<QString>(u"瓶"_s)
                              << u"对不起, 您输入的已经存在, 请重新输入..."_s << QString();
}

void TestDataDictionaryScreen::addThroughTheInputBox()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, message);
    QFETCH(QString, added);
    InputBox::queueAnswer(answer);
    CHILD(QPushButton, m_screen.get(), u"addPushButton"_s)->click();
    QCOMPARE(InputBox::pendingAnswers(), 0);
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
    } else {
        QCOMPARE(MessageBox::shownTexts(), QStringList{message});
        // A refusal closes by itself after five seconds.
        QCOMPARE(MessageBox::last().timeoutMs, 5000);
    }
    if (added.isEmpty()) {
        QCOMPARE(listed(m_grid), Units);
        return;
    }
    // A new entry is appended after the existing ones and becomes the current row.
    QCOMPARE(listed(m_grid), Units + QStringList{added});
    QCOMPARE(m_grid->currentValue(u"Units"_s).toString(), added);
}

// With the root chosen, neither button acts. The queued answer stays unused and is cleared here,
// because cleanup would otherwise fail the test.
void TestDataDictionaryScreen::rootAsksNothing()
{
    QVERIFY(m_tree->chooseType(u"数据字典"_s));
    InputBox::queueAnswer(u"甲"_s);
    CHILD(QPushButton, m_screen.get(), u"addPushButton"_s)->click();
    CHILD(QPushButton, m_screen.get(), u"deletePushButton"_s)->click();
    // No input box, no message, nothing stored.
    QCOMPARE(InputBox::pendingAnswers(), 1);
    InputBox::clearQueue();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM UnitOfMeasurement WHERE MTypes = '数据字典'"_s)
                 .toInt(),
             0);
}

// Three deletes are tried: a free entry goes silently with focus back on the grid, an entry used
// by a product is refused, and a basic entry of the stock-in mode category is refused with both of
// that category's entries kept.
void TestDataDictionaryScreen::deleteCurrentEntry()
{
    QPushButton* remove = CHILD(QPushButton, m_screen.get(), u"deletePushButton"_s);
    m_grid->setCurrentRow(m_grid->findRow(u"Units"_s, u"瓶"_s));
    remove->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!listed(m_grid).contains(u"瓶"_s));
    QCOMPARE(m_screen->focusWidget(), static_cast<QWidget*>(m_grid->view()));

    // Used by a product.
    QVERIFY(QSqlQuery(m_home->db())
                .exec(u"INSERT INTO ProductInfo (ProCode, MeasurementUnit) VALUES ('1', '个')"_s));
    m_grid->setCurrentRow(m_grid->findRow(u"Units"_s, u"个"_s));
    remove->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 本名称已被使用, 不允许删除!"_s});
    QVERIFY(listed(m_grid).contains(u"个"_s));

    // Basic information, in its own category.
    MessageBox::clearShown();
    QVERIFY(m_tree->chooseType(u"入库方式"_s));
    m_grid->setCurrentRow(m_grid->findRow(u"Units"_s, u"采购入库"_s));
    remove->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 本记录为基本信息, 不允许删除!"_s});
    QCOMPARE(MessageBox::last().title, u"信息"_s);
    QCOMPARE(m_grid->rowCount(), 2);
}

// The first title click sorts ascending, giving the same names in a different order from the
// stored one, and the second click reverses that order exactly.
void TestDataDictionaryScreen::titleClickSorts()
{
    QHeaderView* header = m_grid->view()->horizontalHeader();
    clickTitle(m_grid->view());
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    const QStringList ascending = listed(m_grid);
    QCOMPARE(QSet<QString>(ascending.cbegin(), ascending.cend()),
             QSet<QString>(Units.cbegin(), Units.cend()));
    QVERIFY(ascending != Units);
    clickTitle(m_grid->view());
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList descending = listed(m_grid);
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(descending, ascending);

    // Deleting acts on the entry shown as current.
    const QString current = listed(m_grid).first();
    // In descending order, row 0 holds the first shown name, and the table check confirms that
    // this name, not the first stored one, was deleted.
    m_grid->setCurrentRow(0);
    CHILD(QPushButton, m_screen.get(), u"deletePushButton"_s)->click();
    QVERIFY(!m_home->scalar(u"SELECT COUNT(*) FROM UnitOfMeasurement WHERE Units = ?"_s, {current})
                 .toBool());
}

QTEST_MAIN(TestDataDictionaryScreen)
#include "tst_data_dictionary_screen.moc"
