#pragma once

#include <QListWidget>

// " 状态返回 ": one line per sale or count consumption, newest first. Its
// pop-up menu empties the list or saves it as a text file.
class FrontDeskStatusList : public QListWidget {
    Q_OBJECT

public:
    explicit FrontDeskStatusList(QWidget* parent = nullptr);

    void addLine(const QString& line);
    QStringList lines() const;

    // "清  空 (&C)" and "保  存 (&S)".
    QAction* clearAction() const { return m_clear; }
    QAction* saveAction() const { return m_save; }

private:
    void save();

    QAction* m_clear = nullptr;
    QAction* m_save = nullptr;
};
