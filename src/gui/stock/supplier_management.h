/*
 * Declares the supplier list dialog: a grid fed by its own SupplierService, with the AppContext
 * kept so that SupplierInfo dialogs can be opened on it.
 */
#pragma once

#include <QDialog>

#include "core/stock/supplier_service.h"

class AppContext;
class DataGrid;

// "供应商管理": the supplier list.
class SupplierManagement : public QDialog {
    Q_OBJECT

public:
    explicit SupplierManagement(AppContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void addSupplier();
    void editSupplier();
    void deleteSupplier();

    AppContext& m_context;
    SupplierService m_service;
    DataGrid* m_grid = nullptr;
};
