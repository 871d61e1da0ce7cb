#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class AppContext;
class CardService;
class QLabel;
class QTimer;

// The common part of the card dialogs: a borderless picture centred on the
// main window that asks for the card, polls the reader every 300 ms and
// closes with OK once a card is accepted (its member number in ICUID()).
// Esc or a double click on the picture cancels. The left mouse button drags
// the window.
class CardPollDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 300;

    // The member number of the card accepted; empty until then.
    QString ICUID() const { return m_ICUID; }

    void done(int result) override;

protected:
    CardPollDialog(AppContext& context, const QString& caption, QWidget* parent);

    // One look at the reader: the UID text of an accepted card, or empty.
    virtual QString pollCard(CardService& service) = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    void centreOnMainWindow();

    AppContext& m_context;
    QLabel* m_picture = nullptr;
    QTimer* m_pollTimer = nullptr;
    QString m_ICUID;
};
