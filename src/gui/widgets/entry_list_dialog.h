#pragma once

#include <QDialog>
#include <QString>

#include <initializer_list>

class DataGrid;
class QLayout;
class QPushButton;

// The setup screens' frame: a titled list, "添加" / "删除" / "返  回(&E)"
// under it, and an entry panel that opens below on "添加" and closes on
// its cancel button or after a good entry. Subclasses fill the list, build
// the panel's rows and do the adding and removing.
class EntryListDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString groupTitle;
        QString groupName;
        QString gridName;
        QString addText;
        QString deleteText;
    };

    struct Sizes {
        int width = 0;
        int height = 0;
        int heightWithPanel = 0;
        // While the panel is open the list takes no clicks.
        bool gridLockedWhileEntering = true;
    };

protected:
    EntryListDialog(const Texts& texts, QWidget* parent);

    // Never an auto-default button: Enter in the panel's edits presses none.
    QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent);
    // Lays the panel out (its rows, then confirm and cancel on the right),
    // hides it, places everything and fills the list.
    void finishLayout(QWidget* panel, std::initializer_list<QLayout*> rows, QPushButton* confirm,
                      QPushButton* cancel, const Sizes& sizes);

    DataGrid* grid() const { return m_grid; }
    void showPanel();
    // Empties the panel's edits and closes it.
    void hidePanel();

    void showEvent(QShowEvent* event) override;

    virtual void reload() = 0;
    // Fills the panel's defaults and focuses its first edit.
    virtual void startEntry() = 0;
    virtual void addEntry() = 0;
    virtual void removeEntry() = 0;

private:
    DataGrid* m_grid = nullptr;
    QWidget* m_group = nullptr;
    QWidget* m_panel = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_backButton = nullptr;
    Sizes m_sizes;
};
