#include "DatabasePasswordPrompt.h"

#include "Dialogs.h"
#include "KeyCheck.h"
#include "LocalDatabaseKey.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovra::shell {

DatabasePasswordPrompt::DatabasePasswordPrompt(const QString &databasePath, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabasePasswordPrompt"));
    setWindowTitle(widgets::Dialogs::title());
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("数据库“%1”设有本单位的密码。\n请输入数据库密码：")
                                 .arg(QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath())),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(260);
    form->addRow(QStringLiteral("数据库密码"), m_password);
    layout->addLayout(form);
    m_remark = new QLabel(this);
    m_remark->setStyleSheet(QStringLiteral("color: #b00020"));
    m_remark->hide();
    layout->addWidget(m_remark);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("退出"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setWindowFlag(Qt::WindowStaysOnTopHint); // in front of the splash, which stays on top too
}

void DatabasePasswordPrompt::setRemark(const QString &text)
{
    m_remark->setText(text);
    m_remark->setVisible(!text.isEmpty());
}

bool DatabasePasswordPrompt::unlock(const QString &databasePath, QWidget *parent)
{
    DatabasePasswordPrompt prompt(databasePath, parent);
    for (int left = kTries; left > 0;) {
        prompt.passwordField()->clear();
        prompt.passwordField()->setFocus();
        if (prompt.exec() != QDialog::Accepted)
            return false;
        QString entered = prompt.passwordField()->text();
        prompt.passwordField()->clear();
        if (entered.isEmpty()) {
            // Enter on the empty box is no try
            prompt.setRemark(QStringLiteral("请输入数据库密码。"));
            continue;
        }
        if (db::KeyCheck::opensWith(databasePath, entered)) {
            LocalDatabaseKey::setOwn(entered);
            entered.fill(QLatin1Char('\0'));
            return true;
        }
        entered.fill(QLatin1Char('\0'));
        if (--left > 0)
            prompt.setRemark(QStringLiteral("密码不正确，还可以再试 %1 次。").arg(left));
    }
    widgets::Dialogs::error(QStringLiteral("数据库密码连续 %1 次输入不正确，程序将退出。").arg(kTries), parent);
    return false;
}

} // namespace ovra::shell
