/*
 * Lets the user set, change or remove the unit's own password on the local database. Both actions
 * first go through currentIsRight(), which asks for the present password only if there is an own
 * one. Until OwnPassword::set() or OwnPassword::remove() is called the database stays as it was,
 * and a refused entry leaves the dialog open for another try.
 */
#include "DatabasePasswordDialog.h"

#include "Connection.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "KeyCheck.h"
#include "LocalDatabaseKey.h"
#include "OwnPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovra::shell {

namespace {
QLineEdit *secretField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(260);
    return field;
}
} // namespace

DatabasePasswordDialog::DatabasePasswordDialog(db::Connection &local, QWidget *parent) : QDialog(parent), m_local(local)
{
    setObjectName(QStringLiteral("DatabasePasswordDialog"));
    setWindowTitle(QStringLiteral("修改数据库密码"));
    // Taken once for the layout: it decides the introduction, whether the present password is
    // asked for and whether it can be removed. The actions ask isOwn() again.
    const bool own = LocalDatabaseKey::isOwn();
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(own ? QStringLiteral("本地数据库设有本单位的密码。修改后，启动程序时要输入新密码。")
                                 : QStringLiteral("本地数据库现在用各安装通用的数据库密码保护。设置本单位的密码后，"
                                                  "其他人拿到数据库文件也打不开；启动程序时要输入这个密码。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    // Made in both cases, so that change() can clear it without a null check; with no own password
    // it is hidden and gets no row in the form.
    m_current = secretField(this);
    if (own)
        form->addRow(QStringLiteral("现在的密码"), m_current);
    else
        m_current->hide();
    m_new = secretField(this);
    form->addRow(QStringLiteral("新密码"), m_new);
    m_repeat = secretField(this);
    form->addRow(QStringLiteral("再次输入新密码"), m_repeat);
    layout->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("本系统不保存这个密码，遗失后数据库无法打开，请妥善保管。数据包仍用通用的数据库密码读写。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_remove = buttons->addButton(QStringLiteral("恢复为安装密码"), QDialogButtonBox::ActionRole);
    m_remove->setEnabled(own);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // The accept role is not connected to accept(). The dialog closes only when change() or
    // removeOwn() calls it at its end, so an early return keeps it open.
    connect(ok, &QPushButton::clicked, this, [this] { widgets::ErrorReporter::run([this] { change(); }, this); });
    connect(m_remove, &QPushButton::clicked, this, [this] { widgets::ErrorReporter::run([this] { removeOwn(); }, this); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool DatabasePasswordDialog::currentIsRight()
{
    if (!LocalDatabaseKey::isOwn())
        return true;
    // The typed password is tried on the database file itself, as there is no stored copy to
    // compare it with.
    if (db::KeyCheck::opensWith(m_local.path(), m_current->text()))
        return true;
    m_current->clear();
    m_current->setFocus();
    widgets::Dialogs::error(QStringLiteral("现在的密码不正确。"), this);
    return false;
}

void DatabasePasswordDialog::change()
{
    if (!currentIsRight())
        return;
    // The repeat is compared before the password is judged, so OwnPassword::problem() sees only a
    // text the user typed twice alike. Only the repeat is cleared; the new password stays in its
    // field.
    if (m_new->text() != m_repeat->text()) {
        m_repeat->clear();
        m_repeat->setFocus();
        widgets::Dialogs::error(QStringLiteral("两次输入的新密码不一致，请重新输入。"), this);
        return;
    }
    const QString why = OwnPassword::problem(m_new->text());
    if (!why.isEmpty()) {
        widgets::Dialogs::error(why, this);
        return;
    }
    // Must be read before set(), which gives the database its own password; afterwards the message
    // could not tell a first password from a changed one.
    const bool had = LocalDatabaseKey::isOwn();
    OwnPassword::set(m_local, m_new->text());
    // accept() does not empty the fields, so the typed passwords are cleared here.
    for (QLineEdit *field : {m_current, m_new, m_repeat})
        field->clear();
    widgets::Dialogs::information(
        (had ? QStringLiteral("数据库密码已修改。") : QStringLiteral("已为数据库设置本单位的密码。")) +
            QStringLiteral("\n今后启动程序时都要输入这个密码；本系统不保存它，遗失后数据库无法打开，请妥善保管。"),
        this);
    accept();
}

void DatabasePasswordDialog::removeOwn()
{
    if (!currentIsRight())
        return;
    // The question comes after the password check, so nobody is asked to confirm a removal that
    // would then be refused.
    if (!widgets::Dialogs::confirm(QStringLiteral("去掉本单位的密码后，数据库恢复为用各安装通用的数据库密码打开，"
                                                  "拿到文件的人都能打开它。是否继续？"),
                                   this))
        return;
    OwnPassword::remove(m_local);
    widgets::Dialogs::information(QStringLiteral("已恢复为安装密码：启动程序时不再询问数据库密码。"), this);
    accept();
}

} // namespace ovra::shell
