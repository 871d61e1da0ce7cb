#include <QSet>
#include <QTest>
#include <algorithm>

#include "core/shell/menu_tree.h"
#include "core/store/installation.h"
#include "gui/shell/main_menu.h"
#include "gui/shell/screens.h"

using namespace Qt::StringLiterals;

// The three lists that name the menu must agree: the screens (what opens),
// the main menu's layout (what is shown) and the shipped rights file Menu
// (what a user may be granted). A caption spelt differently in one of them
// is an entry that silently never opens or can never be granted.
namespace {

MenuTree shippedMenu()
{
    return MenuTree::fromText(QString::fromUtf8(Installation::shippedFile(u"Menu"_s)));
}

QString topCaption(const MenuTree& tree, int index)
{
    while (tree.nodes().at(index).parent >= 0) {
        index = tree.nodes().at(index).parent;
    }
    return tree.nodes().at(index).caption;
}

const MainMenu* layoutMenu(const QList<MainMenu>& layout, const QString& caption)
{
    for (const MainMenu& menu : layout) {
        if (menu.caption == caption) {
            return &menu;
        }
    }
    return nullptr;
}

bool inMenu(const MainMenu& menu, const QString& caption)
{
    return std::any_of(menu.entries.cbegin(), menu.entries.cend(),
                       [&](const MainMenuEntry& entry) { return entry.caption == caption; });
}

bool inLayout(const QList<MainMenu>& layout, const QString& caption)
{
    return std::any_of(layout.cbegin(), layout.cend(),
                       [&](const MainMenu& menu) { return inMenu(menu, caption); });
}

}  // namespace

class TestMenuLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!shippedMenu().nodes().isEmpty(), "the shipped Menu file is missing or empty");
        QVERIFY(!allScreens().isEmpty());
    }

    void screenIsInLayoutAndMenuFile_data()
    {
        QTest::addColumn<QString>("caption");
        for (const ScreenEntry& screen : allScreens()) {
            QTest::newRow(qPrintable(screen.caption)) << screen.caption;
        }
    }

    void screenIsInLayoutAndMenuFile()
    {
        QFETCH(QString, caption);
        QVERIFY2(inLayout(mainMenuLayout(), caption), "no main menu entry opens this screen");
        QVERIFY2(shippedMenu().entryCaptions().contains(caption),
                 "the Menu file has no right for this screen");
    }

    void screensAreListedOnce()
    {
        QSet<QString> seen;
        for (const ScreenEntry& screen : allScreens()) {
            QVERIFY2(!seen.contains(screen.caption), qPrintable(screen.caption));
            seen.insert(screen.caption);
        }
    }

    void menuFileEntryIsInLayout_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        const MenuTree tree = shippedMenu();
        for (int i = 0; i < tree.nodes().size(); ++i) {
            const MenuTree::Node& node = tree.nodes().at(i);
            const QString menu = topCaption(tree, i);
            // A top node stands for its menu; it is checked as one.
            const QString caption = node.depth == 0 ? QString() : node.caption;
            QTest::newRow(qPrintable(menu + u" / "_s + node.caption)) << menu << caption;
        }
    }

    void menuFileEntryIsInLayout()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        const QList<MainMenu> layout = mainMenuLayout();
        const MainMenu* shown = layoutMenu(layout, menu);
        QVERIFY2(shown != nullptr, "the main menu has no such top menu");
        if (!caption.isEmpty()) {
            QVERIFY2(inMenu(*shown, caption), "this top menu of the main menu lacks the entry");
        }
    }

    // The other way round: a shown entry missing from Menu could never be
    // granted to a cashier. Hidden entries have no right of their own.
    void shownLayoutEntryIsInMenuFile_data()
    {
        QTest::addColumn<QString>("caption");
        for (const MainMenu& menu : mainMenuLayout()) {
            for (const MainMenuEntry& entry : menu.entries) {
                if (!entry.hidden) {
                    QTest::newRow(qPrintable(menu.caption + u" / "_s + entry.caption))
                        << entry.caption;
                }
            }
        }
    }

    void shownLayoutEntryIsInMenuFile()
    {
        QFETCH(QString, caption);
        QVERIFY2(shippedMenu().entryCaptions().contains(caption),
                 "the Menu file has no right for this entry");
    }
};

QTEST_MAIN(TestMenuLayout)
#include "tst_menu_layout.moc"
