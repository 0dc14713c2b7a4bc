#pragma once
#include "TBasePage.h"

#include <functional>

class QLabel;
class QTableWidget;

namespace ovra::widgets {
class Action;
}

namespace ovra::management {

// 数据备份与恢复: the dated backups of the database with their facts, a
// backup now, a restore from one, and the folder they are kept in.
class TPageBackup : public shell::TBasePage {
    Q_OBJECT
public:
    TPageBackup(QWidget *owner, int tag);

    void ActionBackupExecute();
    void ActionRestoreExecute();
    void ActionOpenFolderExecute();
    void refresh();

    QTableWidget *grid() const { return m_grid; }
    widgets::Action *backupAction() const { return ActionBackup; }
    widgets::Action *restoreAction() const { return ActionRestore; }
    widgets::Action *openFolderAction() const { return ActionOpenFolder; }

    // What happens once a restore is done: the program opens the restored
    // database afresh (set at start-up; a test sets its own).
    static void setReopen(std::function<void()> reopen);

private:
    QString selectedFile() const;

    QLabel *m_folder;
    QTableWidget *m_grid;
    widgets::Action *ActionBackup;
    widgets::Action *ActionRestore;
    widgets::Action *ActionOpenFolder;
};

} // namespace ovra::management
