#pragma once

#include <QDialog>

class AppContext;
class DataGrid;

// "员工管理": the staff register with adding, editing, deleting, leaving
// and re-hiring.
class StaffManagement : public QDialog {
    Q_OBJECT

public:
    explicit StaffManagement(AppContext& context, QWidget* parent = nullptr);

private:
    void reload();
    void openEditor(bool edit);
    void removeSelected();
    void leaveSelected();
    void rehireSelected();
    QString selectedUid() const;

    AppContext& m_context;
    DataGrid* m_grid;
};
