#pragma once

#include <QDialog>

class AppContext;
class DataGrid;
class TypeTree;

// "数据字典管理": the dictionary's categories as a tree, the entries of the
// chosen one beside it, adding and deleting entries.
class DataDictionary : public QDialog {
    Q_OBJECT

public:
    explicit DataDictionary(AppContext& context, QWidget* parent = nullptr);

private:
    void buildTree();
    void listEntries(const QString& category);
    void addEntry();
    void deleteEntry();

    AppContext& m_context;
    TypeTree* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
    QString m_listed;  // the category whose entries are shown
};
