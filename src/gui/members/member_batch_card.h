#pragma once

#include <QDialog>
#include <QStringList>

#include "core/members/member_batch_service.h"

class AppContext;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QAction;
class QListWidget;
class QMenu;
class QPushButton;

// "会员批量发卡/销卡": many anonymous cards issued or cancelled at once, from
// a file of member numbers or card after card from the reader. The file is
// read and checked once when it is loaded; a batch runs on the numbers the
// list shows.
class BatchADMember : public QDialog {
    Q_OBJECT

public:
    explicit BatchADMember(AppContext& context, QWidget* parent = nullptr);

    // The numbers a file batch would take, as listed.
    QStringList numbers() const { return m_loaded; }
    bool isRunning() const { return m_running; }

    void done(int result) override;

signals:
    // After each number of a batch: done of total (for a card series, of
    // the most cards one series takes).
    void progressed(int done, int total);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildCard();
    QWidget* buildNumbers();
    void fillLevels();
    void numberMenu(const QPoint& at);
    void loadNumbers();
    void clearNumbers();
    void issueFile();
    void cancelFile();
    void issueCards();
    bool startIssue();
    void refuse(const Refusal& refusal);
    MemberBatchSettings settings() const;
    void addResult(const QString& line);
    void showProgress(int done, int total);
    void setRunning(bool running);
    void updateButtons();

    AppContext& m_context;
    MemberBatchService m_service;
    QStringList m_loaded;
    bool m_running = false;

    QComboBox* m_level;
    QComboBox* m_discount;
    QComboBox* m_cardType;
    QLineEdit* m_password;
    QDateEdit* m_activation;
    QDateEdit* m_validUntil;
    QLineEdit* m_remark;
    QListWidget* m_numbers;
    QMenu* m_numberMenu;
    QAction* m_loadAction;
    QAction* m_clearAction;
    QListWidget* m_results;
    QLabel* m_progress;
    QPushButton* m_issue;
    QPushButton* m_cancelCards;
    QPushButton* m_cardIssue;
    QPushButton* m_close;
};
