#pragma once

#include <QDialog>

#include "core/shell/sysconfig_keys.h"

class AppContext;
class QCheckBox;
class QLayout;

// The frame of the one-record forms (a product, a supplier): the fields on
// top, then "自动关闭窗口" and "确  定 (&O)" (or "保  存 (&S)" when editing),
// "清  空 (&C)" (adding only) and "返  回 (&E)". The check box is read from and
// written back to the form's own Sysconfig key.
class RecordInfoDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Add, Edit };

    Mode mode() const { return m_mode; }
    void done(int result) override;

protected:
    RecordInfoDialog(AppContext& context, Mode mode, SysconfigKeys::Key autoCloseKey,
                     QWidget* parent);

    // Makes the button row under fields; call once, after the fields exist.
    void finishLayout(QLayout* fields);
    // After a good add: closes, or clears the form for the next record.
    void closeOrClear();

    virtual void save() = 0;
    virtual void clear() = 0;

    AppContext& context() const { return m_context; }

private:
    AppContext& m_context;
    Mode m_mode;
    SysconfigKeys::Key m_autoCloseKey;
    QCheckBox* m_autoClose = nullptr;
};
