#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

namespace ovra::shell {

// Asks at start for the password of a local database that has one of its
// own (the installation's password does not open it). Three wrong entries,
// or giving up, end the program; the password that opens the file becomes
// the run's key (LocalDatabaseKey) and is never written anywhere.
class DatabasePasswordPrompt : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTries = 3;
    // true when the file opens with the password entered
    static bool unlock(const QString &databasePath, QWidget *parent);

    DatabasePasswordPrompt(const QString &databasePath, QWidget *parent);
    QLineEdit *passwordField() const { return m_password; }
    void setRemark(const QString &text);

private:
    QLineEdit *m_password;
    QLabel *m_remark;
};

} // namespace ovra::shell
