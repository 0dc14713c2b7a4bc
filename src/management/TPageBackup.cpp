/*
 * Shows the dated backups in a grid and lets the user make one, restore one or open their folder.
 * refresh() rebuilds the grid from the store and hides each file's path and a may-be-tried flag in
 * the last column; selectedFile() and ActionRestoreExecute() read them back from there. The page
 * keeps no store or password of its own but asks for both on each use. After a restore, control
 * passes to a hook shared by all pages, which setReopen() must have set beforehand.
 */
#include "TPageBackup.h"

#include "Action.h"
#include "ActionBar.h"
#include "BackupRestore.h"
#include "BackupSettings.h"
#include "BackupStore.h"
#include "Connection.h"
#include "DialogRestoreQuestions.h"
#include "Dialogs.h"
#include "LocalDatabaseKey.h"
#include "TGlobalData.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ovra::management {

namespace {

// A function-local static, so it exists from the first call on and outlives any single page; a
// later setReopen() replaces the earlier hook.
std::function<void()> &reopenHook()
{
    static std::function<void()> hook;
    return hook;
}

QString password() { return shell::LocalDatabaseKey::current(); }

// Built from the current settings and the open database's path on each call, so the page holds no
// folder that could go stale.
nomination::BackupStore store()
{
    return shell::BackupSettings::current().storeFor(shell::TGlobalData::instance()->connection().path());
}

// The flags leave out editing, so a cell can be selected but not changed; numbers are set to the
// right.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Kilobytes are rounded up, so a file of 1 byte shows 1 KB and one of 1536 bytes 2 KB. From
// 1048576 bytes on it shows megabytes with one decimal: 1572864 bytes give 1.5 MB.
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

void TPageBackup::setReopen(std::function<void()> reopen) { reopenHook() = std::move(reopen); }

TPageBackup::TPageBackup(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    m_folder = new QLabel(this);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("原因"), QStringLiteral("候选人"),
                                       QStringLiteral("大小"), QStringLiteral("状态"), QStringLiteral("文件")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false); // Tab goes on to the buttons
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 160);
    m_grid->setColumnWidth(1, 150);
    m_grid->setColumnWidth(2, 70);
    m_grid->setColumnWidth(3, 80);
    // the longest state in full
    int stateWidth = 0;
    // Measures the states in the grid's own font; a new state has to be added to this list, or its
    // text may be cut off.
    for (const auto state : {nomination::BackupEntry::State::Sound, nomination::BackupEntry::State::SoundOtherKey,
                             nomination::BackupEntry::State::Damaged, nomination::BackupEntry::State::Unverified})
        stateWidth =
            qMax(stateWidth, m_grid->fontMetrics().horizontalAdvance(nomination::BackupEntry::stateText(state)));
    // Two digit widths serve as margin, and the column is never set narrower than 120.
    m_grid->setColumnWidth(4, qMax(120, stateWidth + 2 * m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'))));

    ActionBackup = new widgets::Action(QStringLiteral("立即备份"), QStringLiteral("save"), this, [this] { ActionBackupExecute(); });
    ActionRestore = new widgets::Action(QStringLiteral("恢复…"), QStringLiteral("import"), this, [this] { ActionRestoreExecute(); });
    ActionOpenFolder = new widgets::Action(QStringLiteral("打开备份文件夹"), QStringLiteral("export"), this,
                                           [this] { ActionOpenFolderExecute(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_folder);
    layout->addWidget(m_grid, 1);
    layout->addLayout(widgets::ActionBar::create(this, {ActionBackup, ActionRestore, ActionOpenFolder}));
    // Activating a row, for instance with Enter, starts the same action as the restore button,
    // which is why refresh() takes care over the row it selects.
    connect(m_grid, &QTableWidget::cellActivated, this, [this] { ActionRestore->execute(); });
    refresh();
}

void TPageBackup::refresh()
{
    const nomination::BackupStore backups = store();
    m_folder->setText(QStringLiteral("备份文件夹：%1").arg(QDir::toNativeSeparators(backups.folder())));
    const QList<nomination::BackupEntry> list = backups.list(password());
    // Going through 0 removes the old items first, so no cell of an earlier list survives.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        const nomination::BackupEntry &e = list[row];
        m_grid->setItem(row, 0, cell(e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        m_grid->setItem(row, 1, cell(e.reason.isEmpty() ? QStringLiteral("（无记录）") : e.reason));
        // A negative count stands for unknown and shows as a dash, unlike a real 0.
        m_grid->setItem(row, 2, cell(e.candidates < 0 ? QStringLiteral("—") : QString::number(e.candidates), true));
        m_grid->setItem(row, 3, cell(sizeText(e.size), true));
        QTableWidgetItem *state = cell(nomination::BackupEntry::stateText(e.state));
        // Red marks what restorable() rejects, which is not the same test as the flag below: that
        // one bars damaged files alone.
        if (!e.restorable())
            state->setForeground(Qt::red);
        m_grid->setItem(row, 4, state);
        // The visible text is the bare file name, so the full path travels with the cell under
        // UserRole and the flag under UserRole + 1. Both stay in column 5, where the other methods
        // look for them.
        QTableWidgetItem *file = cell(QFileInfo(e.path).fileName());
        file->setData(Qt::UserRole, e.path);
        // one without a record to check it by may still be tried: the restore checks it with its password
        file->setData(Qt::UserRole + 1, e.state != nomination::BackupEntry::State::Damaged);
        m_grid->setItem(row, 5, file);
    }
    // the newest one that may be restored, so Enter does not start on a damaged one
    int chosen = 0;
    // With two damaged backups on top this stops at row 2. If all are damaged it runs to
    // rowCount(), and the first row is selected instead.
    while (chosen < m_grid->rowCount() && !m_grid->item(chosen, 5)->data(Qt::UserRole + 1).toBool())
        ++chosen;
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(chosen < m_grid->rowCount() ? chosen : 0);
}

// Returns an empty text when no row is current, as in an empty grid; ActionRestoreExecute() then
// asks for a file.
QString TPageBackup::selectedFile() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || !m_grid->item(row, 5))
        return {};
    return m_grid->item(row, 5)->data(Qt::UserRole).toString();
}

void TPageBackup::ActionBackupExecute()
{
    nomination::BackupStore backups = store();
    const nomination::BackupEntry made =
        backups.make(shell::TGlobalData::instance()->connection(), password(), QStringLiteral("手动备份"));
    // Refreshed before the message, so the new backup is already in the list while the message box
    // is open.
    refresh();
    widgets::Dialogs::information(QStringLiteral("已备份到“%1”（%2 名候选人）。").arg(QDir::toNativeSeparators(made.path)).arg(made.candidates),
                                  this);
}

void TPageBackup::ActionRestoreExecute()
{
    // A selected row takes precedence; the file dialog opens when there is none. A file picked
    // there has no flag to look up, so the damage test applies to rows of the grid, and
    // currentRow() is valid in that branch because selectedFile() found a path.
    QString file = selectedFile();
    if (file.isEmpty()) {
        file = widgets::Dialogs::openFileName(QStringLiteral("选择要恢复的备份"), QStringLiteral("数据库备份 (*.mdb)"), this);
        if (file.isEmpty())
            return;
    } else if (!m_grid->item(m_grid->currentRow(), 5)->data(Qt::UserRole + 1).toBool()) {
        widgets::Dialogs::warning(QStringLiteral("备份“%1”已损坏，不能用来恢复。请选择一份完好的备份。")
                                      .arg(QFileInfo(file).fileName()),
                                  this);
        return;
    }
    nomination::BackupStore backups = store();
    DialogRestoreQuestions questions(this);
    nomination::BackupRestore restore(shell::TGlobalData::instance()->connection(), password(), backups);
    // False means no restore was completed, so there is no success message, no refresh and no
    // reopening.
    if (!restore.run(file, questions))
        return;
    widgets::Dialogs::information(QStringLiteral("已用备份“%1”恢复数据库。\n恢复之前的数据已备份为“%2”。\n程序将重新打开数据库。")
                                      .arg(QFileInfo(file).fileName(), QFileInfo(restore.backupOfToday()).fileName()),
                                  this);
    refresh();
    // Runs last, after the message is closed and the list redrawn. The test is needed because
    // calling an empty std::function throws.
    if (reopenHook())
        reopenHook()();
}

void TPageBackup::ActionOpenFolderExecute()
{
    const QString folder = store().folder();
    // mkpath() also succeeds when the folder already exists and creates missing parents, so the
    // button works before the first backup.
    if (!QDir().mkpath(folder)) {
        widgets::Dialogs::error(QStringLiteral("无法创建备份文件夹“%1”。").arg(QDir::toNativeSeparators(folder)), this);
        return;
    }
    // Test mode stops before the desktop is asked to open a window, though the folder has been
    // created by then.
    if (!widgets::Dialogs::testMode() && !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        widgets::Dialogs::error(QStringLiteral("无法打开备份文件夹“%1”。").arg(QDir::toNativeSeparators(folder)), this);
}

} // namespace ovra::management
