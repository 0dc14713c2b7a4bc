#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovra::db {
class Connection;
}

namespace ovra::shell {

// 修改数据库密码: the office's own password on its open database — the
// current one (when there is one), the new one twice — or back to the
// installation's. Every outcome is told in a message box.
class DatabasePasswordDialog : public QDialog {
    Q_OBJECT
public:
    DatabasePasswordDialog(db::Connection &local, QWidget *parent);

    QLineEdit *currentField() const { return m_current; }
    QLineEdit *newField() const { return m_new; }
    QLineEdit *repeatField() const { return m_repeat; }
    QPushButton *removeButton() const { return m_remove; }

    void change();
    void removeOwn();

private:
    bool currentIsRight();

    db::Connection &m_local;
    QLineEdit *m_current;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
    QPushButton *m_remove;
};

} // namespace ovra::shell
