/*
 * Shows every supplier in a grid, opens SupplierInfo to add or edit one, and deletes through
 * SupplierService after a question. Each add and edit, and each successful delete, ends in reload.
 * Reload fetches all rows again and makes the row with the same SupplierCode current when it is
 * still there. Edit and delete read the SupplierCode of the current row, and do nothing on an
 * empty grid or when no row is current.
 */
#include "gui/stock/supplier_management.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/stock/supplier_info.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

SupplierManagement::SupplierManagement(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("supplierManagementDialog"));
    setWindowTitle(QStringLiteral("供应商管理"));

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("supplierDataGrid"));
    m_grid->setColumns(SupplierService::columns());
    m_grid->setFooter(SupplierService::footer());
    m_grid->setFrozenColumns(SupplierService::FrozenColumns);

    // Auto-default is off so that no button becomes the dialog's default for the Enter key.
    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto* add = button(QStringLiteral("添  加 (&A)"), QStringLiteral("addPushButton"));
    auto* edit = button(QStringLiteral("修  改(&S)"), QStringLiteral("editPushButton"));
    auto* remove = button(QStringLiteral("删  除 (&D)"), QStringLiteral("deletePushButton"));
    auto* back = button(QStringLiteral("返  回 (&E)"), QStringLiteral("returnPushButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {add, edit, remove, back}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(900, 500);

    connect(add, &QPushButton::clicked, this, &SupplierManagement::addSupplier);
    connect(edit, &QPushButton::clicked, this, &SupplierManagement::editSupplier);
    // A double-clicked row opens the same edit dialog as the edit button.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &SupplierManagement::editSupplier);
    connect(remove, &QPushButton::clicked, this, &SupplierManagement::deleteSupplier);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    // This is the first load. On a refusal the message is shown and no rows are set.
    reload();
}

void SupplierManagement::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the grid's view on every showing, so the rows can be moved through by keyboard
    // at once.
    m_grid->view()->setFocus();
}

void SupplierManagement::reload()
{
    // The current supplier's code is taken before the rows are replaced, so that supplier can be
    // made current again. For example, if S002 is current and the reload moves it from row 1 to
    // row 3, row 3 becomes current.
    const QVariant current = m_grid->currentValue(QStringLiteral("SupplierCode"));
    Result<GridRows> rows = m_service.rows();
    // On a refusal the grid keeps the rows it already had.
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
    // findRow gives a negative value when the code is no longer there, for example after a delete.
    // The current row is then left as setRows set it.
    if (const int row = m_grid->findRow(QStringLiteral("SupplierCode"), current); row >= 0) {
        m_grid->setCurrentRow(row);
    }
}

void SupplierManagement::addSupplier()
{
    // The result of exec is not looked at: the list is reloaded after every closing of the dialog.
    SupplierInfo dialog(m_context, SupplierInfo::Mode::Add, QString(), this);
    dialog.exec();
    reload();
    m_grid->view()->setFocus();
}

void SupplierManagement::editSupplier()
{
    // With an empty grid or no current row there is no SupplierCode to read, so nothing opens.
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    SupplierInfo dialog(m_context, SupplierInfo::Mode::Edit,
                        m_grid->currentValue(QStringLiteral("SupplierCode")).toString(), this);
    dialog.exec();
    reload();
    m_grid->view()->setFocus();
}

void SupplierManagement::deleteSupplier()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0) {
        return;
    }
    // A "no" answer leaves the supplier and the grid untouched.
    if (!MessageBox::question(this, SupplierService::removeQuestionTitle(),
                              SupplierService::removeQuestion())) {
        return;
    }
    const QString code = m_grid->currentValue(QStringLiteral("SupplierCode")).toString();
    // A refused removal keeps the rows as they were; only a success reloads.
    if (const Result<> removed = m_service.remove(code); !removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
}
