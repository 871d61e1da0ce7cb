/*
 * Issues or cancels member cards in bulk, either for the numbers in a loaded text file or for IC
 * cards claimed one after another. The card group supplies the settings that every issue uses. The
 * numbers list shows the file's numbers, and its context menu loads or clears them. Each batch
 * calls MemberBatchService once per number inside a single blocking loop, puts each result line at
 * the top of the results list, and pumps events after each step. m_running shuts the inputs, the
 * menu, the buttons and closing for the whole loop, and updateButtons() keeps the buttons in line
 * with the loaded list.
 */
#include "gui/members/member_batch_card.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/members/member_batch_file.h"
#include "core/shell/app_context.h"
#include "core/shell/regional_formats.h"
#include "gui/card/member_card.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

using Field = MemberBatchService::Field;

// Shared date field using the program's short date format with a calendar popup.
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* edit = named(new QDateEdit(parent), name);
    edit->setDisplayFormat(RegionalFormats::ProgramShortDate);
    edit->setCalendarPopup(true);
    return edit;
}

// The list shows each number behind this caption, while m_loaded keeps the bare numbers the batch
// uses.
QString listed(const QString& number)
{
    return QStringLiteral(" 会员编号: ") + number;
}

}  // namespace

BatchADMember::BatchADMember(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("batchADMemberDialog"));
    setWindowTitle(QStringLiteral("会员批量发卡/销卡"));

    m_issue = named(new QPushButton(QStringLiteral("批量发卡(A)"), this),
                    QStringLiteral("issuePushButton"));
    m_cancelCards = named(new QPushButton(QStringLiteral("批量销卡(X)"), this),
                          QStringLiteral("cancelPushButton"));
    m_cardIssue = named(new QPushButton(QStringLiteral("IC卡批量发卡(F2)"), this),
                        QStringLiteral("cardIssuePushButton"));
    m_close = named(new QPushButton(QStringLiteral("返  回 (&E)"), this),
                    QStringLiteral("closePushButton"));
    m_progress = named(new QLabel(this), QStringLiteral("progressLabel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress);
    buttons->addStretch();
    for (QPushButton* button : {m_issue, m_cancelCards, m_cardIssue, m_close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* resultsGroup =
        named(new QGroupBox(QStringLiteral(" 结果返回 "), this), QStringLiteral("resultsGroupBox"));
    m_results = named(new QListWidget(resultsGroup), QStringLiteral("resultListWidget"));
    m_results->setUniformItemSizes(true);
    auto* resultsLayout = new QVBoxLayout(resultsGroup);
    resultsLayout->addWidget(m_results);

    auto* top = new QHBoxLayout;
    top->addWidget(buildCard());
    top->addWidget(buildNumbers());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(resultsGroup);
    layout->addLayout(buttons);

    connect(m_issue, &QPushButton::clicked, this, &BatchADMember::issueFile);
    connect(m_cancelCards, &QPushButton::clicked, this, &BatchADMember::cancelFile);
    connect(m_cardIssue, &QPushButton::clicked, this, &BatchADMember::issueCards);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            &BatchADMember::issueCards);
    // The discount combo is disabled and filled in step with the levels, so giving it the level's
    // index shows that level's discount.
    connect(m_level, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_discount->setCurrentIndex(index); });
    connect(m_numbers, &QWidget::customContextMenuRequested, this, &BatchADMember::numberMenu);

    // Levels are filled after the level-to-discount connection exists, and fillLevels also copies
    // the index itself.
    fillLevels();
    // Activation is today by the program clock and is read-only. Valid-until starts at the
    // service's default and stays editable.
    m_activation->setDate(m_context.clock().now().date());
    m_validUntil->setDate(MemberBatchService::defaultValidUntil());
    // The buttons start out matching an empty list: file issue and cancel are off, and card issue
    // is on only with IC cards.
    updateButtons();
    m_level->setFocus();
}

QWidget* BatchADMember::buildCard()
{
    auto* group =
        named(new QGroupBox(QStringLiteral(" 办卡信息 "), this), QStringLiteral("cardGroupBox"));
    m_level = named(new QComboBox(group), QStringLiteral("levelComboBox"));
    m_discount = named(new QComboBox(group), QStringLiteral("discountComboBox"));
    m_discount->setEnabled(false);
    m_cardType = named(new QComboBox(group), QStringLiteral("cardTypeComboBox"));
    m_cardType->addItems(CardIssueService::cardTypes());
    m_cardType->setCurrentText(CardIssueService::defaultCardType());
    m_password = named(new QLineEdit(group), QStringLiteral("passwordLineEdit"));
    m_password->setMaxLength(18);
    m_password->setEchoMode(QLineEdit::Password);
    m_activation = dateEdit(QStringLiteral("activationDateEdit"), group);
    m_activation->setReadOnly(true);
    m_validUntil = dateEdit(QStringLiteral("validUntilDateEdit"), group);
    m_remark = named(new QLineEdit(group), QStringLiteral("remarkLineEdit"));
    m_remark->setMaxLength(MemberBatchService::MaxRemarkLength);

    auto* grid = new QGridLayout(group);
    int row = 0;
    // Each call puts a caption and its field on the next grid row, so the rows follow the call
    // order below.
    const auto add = [&](const QString& caption, QWidget* field) {
        grid->addWidget(new QLabel(caption, group), row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(QStringLiteral("会员级别："), m_level);
    add(QStringLiteral("会员折扣："), m_discount);
    add(QStringLiteral("卡片类型："), m_cardType);
    add(QStringLiteral("会员密码："), m_password);
    add(QStringLiteral("激活日期："), m_activation);
    add(QStringLiteral("有效期至："), m_validUntil);
    add(QStringLiteral("用户备注："), m_remark);
    return group;
}

QWidget* BatchADMember::buildNumbers()
{
    auto* group = named(new QGroupBox(QStringLiteral(" 会员编号信息 "), this),
                        QStringLiteral("numbersGroupBox"));
    m_numbers = named(new QListWidget(group), QStringLiteral("numberListWidget"));
    m_numbers->setUniformItemSizes(true);
    // A right click opens the menu through numberMenu(). setRunning() switches this policy off
    // while a batch runs.
    m_numbers->setContextMenuPolicy(Qt::CustomContextMenu);
    m_numberMenu = named(new QMenu(this), QStringLiteral("numberMenu"));
    m_loadAction = m_numberMenu->addAction(QStringLiteral("添加会员编号信息"));
    m_loadAction->setObjectName(QStringLiteral("loadNumbersAction"));
    m_clearAction = m_numberMenu->addAction(QStringLiteral("清空"));
    m_clearAction->setObjectName(QStringLiteral("clearNumbersAction"));
    connect(m_loadAction, &QAction::triggered, this, &BatchADMember::loadNumbers);
    connect(m_clearAction, &QAction::triggered, this, &BatchADMember::clearNumbers);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_numbers);
    layout->addWidget(new QLabel(QStringLiteral("提示: 右键可弹出菜单."), group));
    return group;
}

void BatchADMember::fillLevels()
{
    const Result<QList<CardIssueLevel>> levels = m_service.levels();
    if (!levels) {
        showRefusal(this, levels.refusal());
        return;
    }
    for (const CardIssueLevel& level : *levels) {
        m_level->addItem(level.level);
        // Level and discount are added in pairs, so the same index names the same level in both
        // combos.
        m_discount->addItem(level.discount);
    }
    // With no levels, neither combo has a current item and settings() reports an empty level.
    m_level->setCurrentIndex(levels->isEmpty() ? -1 : 0);
    m_discount->setCurrentIndex(m_level->currentIndex());
}

void BatchADMember::numberMenu(const QPoint& at)
{
    if (m_running) {
        return;
    }
    // The click position is relative to the list's viewport, so it is mapped through the viewport
    // to global coordinates.
    m_numberMenu->popup(m_numbers->viewport()->mapToGlobal(at));
}

void BatchADMember::loadNumbers()
{
    if (m_running) {
        return;
    }
    const QString path = FileDialog::getOpenFileName(
        this, QStringLiteral("请选择会员卡号数据文本文件"), QStringLiteral("文本文件 (*.txt)"));
    // The old numbers are cleared first, so both a cancelled file dialog and a failed load leave
    // an empty list.
    clearNumbers();
    if (path.isEmpty()) {
        return;
    }
    // Read and checked here, once: the batch takes what the list shows,
    // whatever happens to the file afterwards.
    const Result<QStringList> numbers = MemberBatchFile::load(path);
    if (!numbers) {
        showRefusal(this, numbers.refusal());
        return;
    }
    // m_loaded and the list widget hold the same numbers in the same order.
    m_loaded = *numbers;
    QStringList items;
    items.reserve(m_loaded.size());
    for (const QString& number : m_loaded) {
        items.append(listed(number));
    }
    m_numbers->addItems(items);
    updateButtons();
}

void BatchADMember::clearNumbers()
{
    if (m_running) {
        return;
    }
    m_loaded.clear();
    m_numbers->clear();
    updateButtons();
}

MemberBatchSettings BatchADMember::settings() const
{
    MemberBatchSettings settings;
    // No current level gives an empty level string rather than the combo's text.
    settings.level = m_level->currentIndex() < 0 ? QString() : m_level->currentText();
    settings.cardType = m_cardType->currentText();
    settings.password = m_password->text();
    settings.validUntil = m_validUntil->date();
    settings.remark = m_remark->text();
    return settings;
}

bool BatchADMember::startIssue()
{
    // A refusal is shown with its field focused, and the false return stops the caller.
    const Result<> started = m_service.startIssue(settings());
    if (!started) {
        refuse(started.refusal());
    }
    return started.ok();
}

void BatchADMember::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    if (!refusal.hasFocus()) {
        return;
    }
    // Each of the five service fields maps to its own widget.
    switch (refusal.focusAs<Field>()) {
        case Field::Level:
            m_level->setFocus();
            break;
        case Field::ValidUntil:
            m_validUntil->setFocus();
            break;
        case Field::CardType:
            m_cardType->setFocus();
            break;
        case Field::Password:
            m_password->setFocus();
            break;
        case Field::Remark:
            m_remark->setFocus();
            break;
    }
}

void BatchADMember::issueFile()
{
    if (m_running || m_loaded.isEmpty()) {
        return;
    }
    // The settings are checked before the question and again when the
    // batch starts, which also fixes the password and the discount.
    if (const Result<> checked = m_service.check(settings()); !checked) {
        refuse(checked.refusal());
        return;
    }
    if (!MessageBox::question(this, MemberBatchService::questionCaption(),
                              MemberBatchService::issueQuestion()) ||
        !startIssue()) {
        return;
    }
    // The loop iterates over a copy of the list taken before the batch starts.
    const QStringList numbers = m_loaded;
    setRunning(true);
    addResult(MemberBatchService::issueStarted());
    // Every number adds its result line, even when that number fails, so one bad number never
    // stops the rest.
    for (int i = 0; i < numbers.size(); ++i) {
        addResult(m_service.issue(numbers.at(i)));
        // Progress counts from one: after the last of 250 numbers, the label shows 250 / 250.
        showProgress(i + 1, int(numbers.size()));
    }
    addResult(MemberBatchService::issueFinished());
    setRunning(false);
}

void BatchADMember::cancelFile()
{
    if (m_running || m_loaded.isEmpty()) {
        return;
    }
    // Cancelling skips both the settings check and startIssue(); only the question stands before
    // the loop.
    if (!MessageBox::question(this, MemberBatchService::questionCaption(),
                              MemberBatchService::cancelQuestion())) {
        return;
    }
    const QStringList numbers = m_loaded;
    setRunning(true);
    addResult(MemberBatchService::cancelStarted());
    for (int i = 0; i < numbers.size(); ++i) {
        addResult(m_service.cancel(numbers.at(i)));
        showProgress(i + 1, int(numbers.size()));
    }
    addResult(MemberBatchService::cancelFinished());
    setRunning(false);
}

void BatchADMember::issueCards()
{
    // Does nothing without IC card support, even through F2, whose shortcut stays active.
    if (m_running || !m_context.flags.IsICCard) {
        return;
    }
    // There is no question here. startIssue() checks and fixes the settings, and the first card is
    // claimed at once.
    if (!startIssue()) {
        return;
    }
    setRunning(true);
    // Stops after MaxCards cards or at the first claim that returns no number. Progress shows the
    // card count against MaxCards, not against the cards actually claimed.
    for (int card = 1; card <= MemberBatchService::MaxCards; ++card) {
        const std::optional<QString> number = claimMemberCard(this, m_context);
        if (!number) {
            break;
        }
        // The card's number is normalized before the issue and marked as coming from a card rather
        // than a file.
        addResult(m_service.issue(CardIssueService::normalizedMemberNo(*number),
                                  MemberBatchService::Source::Card));
        showProgress(card, MemberBatchService::MaxCards);
    }
    setRunning(false);
}

void BatchADMember::addResult(const QString& line)
{
    // Inserting at row 0 keeps the newest result on top.
    m_results->insertItem(0, line);
}

void BatchADMember::showProgress(int done, int total)
{
    m_progress->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    // Emitted at each step with the same numbers the label shows.
    emit progressed(done, total);
    // Results show while the batch runs. Whatever the operator does
    // meanwhile finds the buttons, the menu and closing shut (m_running).
    QCoreApplication::processEvents();
}

void BatchADMember::setRunning(bool running)
{
    // The discount combo is left out because it stays disabled from construction. The buttons are
    // handled by updateButtons().
    m_running = running;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_level, m_cardType, m_password,
                                                           m_validUntil, m_remark, m_close}) {
        widget->setEnabled(!running);
    }
    // Both the policy and the actions are switched off, and numberMenu, loadNumbers and
    // clearNumbers also check m_running themselves, so the list cannot change during a batch.
    m_numbers->setContextMenuPolicy(running ? Qt::NoContextMenu : Qt::CustomContextMenu);
    m_loadAction->setEnabled(!running);
    m_clearAction->setEnabled(!running);
    updateButtons();
}

void BatchADMember::updateButtons()
{
    // File issue and cancel need a loaded list and no running batch. Card issue needs IC cards and
    // no running batch.
    const bool loaded = !m_loaded.isEmpty() && !m_running;
    m_issue->setEnabled(loaded);
    m_cancelCards->setEnabled(loaded);
    m_cardIssue->setEnabled(m_context.flags.IsICCard && !m_running);
}

void BatchADMember::done(int result)
{
    // Not closed under a running batch (Esc, the window's close button).
    if (m_running) {
        return;
    }
    QDialog::done(result);
}

void BatchADMember::closeEvent(QCloseEvent* event)
{
    // The close event itself is refused while a batch runs, before QDialog's own close handling is
    // reached.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
