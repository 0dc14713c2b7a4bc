// The office's own password in the windows: the question at start (three
// wrong entries end the program) and 修改数据库密码 on the settings page.
#include "Connection.h"
#include "DatabasePasswordDialog.h"
#include "DatabasePasswordPrompt.h"
#include "DialogQuestions.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "InstallationConfig.h"
#include "KeyCheck.h"
#include "LocalDatabaseKey.h"
#include "OwnPassword.h"
#include "PackageFile.h"
#include "TGlobalData.h"
#include "TPageSetup.h"
#include "Action.h"
#include "TPageSend.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Long enough for the six-character minimum of the settings page, so it is refused there only for
// the reason a case sets up.
const QString kOwn = QStringLiteral("amt-eigen-481");

// The password a database opens with as long as no own one is set.
QString installation() { return shell::InstallationConfig::current().databasePassword(); }

// types each password into the start question in turn and confirms it with Enter
void answerPrompts(QStringList passwords, QStringList *remarks)
{
    // Ends the chain: with no passwords left, no further handler is registered.
    if (passwords.isEmpty())
        return;
    // Has to be registered before the prompt opens, because the test itself is blocked while a
    // modal dialog runs. The handler keeps its own copy of the passwords, and the list behind
    // remarks must live until unlock() has returned.
    test::onNextModal([passwords, remarks](QWidget *dialog) mutable {
        auto *prompt = qobject_cast<shell::DatabasePasswordPrompt *>(dialog);
        if (!prompt)
            return;
        const auto labels = prompt->findChildren<QLabel *>();
        QString remark;
        for (QLabel *l : labels)
            if (l->isVisible() && l->text().contains(QStringLiteral("再试")))
                remark = l->text();
        // Appended even when empty, so the position in the list is the number of the question and
        // the first question shows up as an empty text.
        remarks->append(remark);
        if (remarks->size() == 2)
            test::GuiEnvironment::saveScreenshot(prompt, QStringLiteral("database-password-prompt"));
        QVERIFY(prompt->passwordField()->echoMode() == QLineEdit::Password);
        // takeFirst shortens the handler's copy, so the call below passes on only the passwords
        // still to be typed.
        QTest::keyClicks(prompt->passwordField(), passwords.takeFirst());
        QTest::keyClick(prompt->passwordField(), Qt::Key_Return);
        answerPrompts(passwords, remarks);
    });
}

// Each test builds its own environment on the stack and so starts on a database without an own
// password. The modal dialogs are answered by handlers set up beforehand.
class DatabasePasswordTest : public QObject {
    Q_OBJECT
private slots:
    // The own password is kept outside the environment and would otherwise be carried into the
    // next test, whose database does not have it.
    void cleanup() { shell::LocalDatabaseKey::clearOwn(); }

    void threeWrongPasswordsAtStartEndTheProgramAndTheRightOneOpens()
    {
        test::GuiEnvironment env;
        const QString path = env.data().connection().path();
        shell::OwnPassword::set(env.data().connection(), kOwn);
        shell::LocalDatabaseKey::clearOwn(); // as a new start knows nothing
        // Makes sure the installation's password no longer opens the file, since only then is
        // there a reason to ask.
        QVERIFY(db::KeyCheck::locked(path, installation()));

        QStringList remarks;
        Dialogs::clearShown();
        answerPrompts({QStringLiteral("falsch-1"), QStringLiteral("falsch-2"), QStringLiteral("falsch-3")}, &remarks);
        QVERIFY(!shell::DatabasePasswordPrompt::unlock(path, nullptr));
        // A remark appears on the question after the wrong entry: none at first, then 2 tries
        // left, then 1. The third wrong entry brings the error message instead of another
        // question.
        QCOMPARE(remarks, (QStringList{QString(), QStringLiteral("密码不正确，还可以再试 2 次。"), QStringLiteral("密码不正确，还可以再试 1 次。")}));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("数据库密码连续 3 次输入不正确，程序将退出。")});
        // A failed start must not leave any of the wrong entries behind as the own password.
        QVERIFY(!shell::LocalDatabaseKey::isOwn());

        // answerPrompts adds to this list and takes its screenshot at the second entry, so old
        // remarks must go first.
        remarks.clear();
        Dialogs::clearShown();
        answerPrompts({QStringLiteral("falsch-1"), kOwn}, &remarks);
        // A new call counts its tries from the start, although the one before used up all three.
        QVERIFY(shell::DatabasePasswordPrompt::unlock(path, nullptr));
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
        QCOMPARE(shell::LocalDatabaseKey::current(), kOwn);
    }

    // Enter on the empty box at start asks again and costs none of the three tries
    void anEmptyEntryAtStartIsNoTry()
    {
        test::GuiEnvironment env;
        const QString path = env.data().connection().path();
        shell::OwnPassword::set(env.data().connection(), kOwn);
        shell::LocalDatabaseKey::clearOwn();
        QStringList remarks;
        // The handler registers its successor through this very object, which it holds by
        // reference, so the object must exist until unlock() has returned.
        std::function<void(QStringList)> answer = [&](QStringList typed) {
            test::onNextModal([&, typed](QWidget *dialog) mutable {
                auto *prompt = qobject_cast<shell::DatabasePasswordPrompt *>(dialog);
                QVERIFY(prompt);
                QString remark;
                // Looks for a coloured label and not for certain words, because the remark on an
                // empty entry does not speak of tries.
                for (QLabel *l : prompt->findChildren<QLabel *>())
                    if (l->isVisible() && l->styleSheet().contains(QLatin1String("color")))
                        remark = l->text();
                remarks << remark;
                QTest::keyClicks(prompt->passwordField(), typed.takeFirst());
                QTest::keyClick(prompt->passwordField(), Qt::Key_Return);
                if (!typed.isEmpty())
                    answer(typed);
            });
        };
        Dialogs::clearShown();
        // Six entries, of which three are empty and two wrong. Were an empty entry counted, the
        // tries would be used up before the right password at the end.
        answer({QString(), QStringLiteral("falsch-1"), QString(), QString(), QStringLiteral("falsch-2"), kOwn});
        QVERIFY(shell::DatabasePasswordPrompt::unlock(path, nullptr));
        // Each remark answers the entry before it. After the first wrong one 2 tries are left, the
        // two empty ones change nothing, and the second wrong one leaves 1.
        QCOMPARE(remarks, (QStringList{QString(), QStringLiteral("请输入数据库密码。"), QStringLiteral("密码不正确，还可以再试 2 次。"),
                                       QStringLiteral("请输入数据库密码。"), QStringLiteral("请输入数据库密码。"),
                                       QStringLiteral("密码不正确，还可以再试 1 次。")}));
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
        QCOMPARE(shell::LocalDatabaseKey::current(), kOwn);
    }

    // A password copied as a whole line carries its line break: pasted, the
    // break goes (a blank in its place would be another password), and the
    // same paste opens the database at the next start.
    void aPastedPasswordLosesTheLineBreaksAtItsEnds()
    {
        test::GuiEnvironment env;
        const QString path = env.data().connection().path();
        // Pastes with the key, so the text passes through the field's own handling, which setText
        // would go around. No value means a cleared clipboard, which is not the same as an empty
        // text on it.
        const auto paste = [](QLineEdit *field, const std::optional<QString> &clip) {
            if (clip)
                QGuiApplication::clipboard()->setText(*clip);
            else
                QGuiApplication::clipboard()->clear();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        };
        struct Case {
            const char *what;
            std::optional<QString> clip;
            QString field;  // what the box holds after the paste
            QString error;  // of 确定, or empty when the password is set
        };
        // Inside the text the line break and the tab each become one blank; only breaks at the
        // ends are dropped.
        const QString inner = QStringLiteral("own pass 77");
        const Case cases[] = {
            {"empty clipboard", std::nullopt, QString(), QStringLiteral("新密码不能为空。")},
            {"inner break", QStringLiteral("own\npass\t77"), inner, {}},
            {"a copied line", QStringLiteral("\r\n") + kOwn + QStringLiteral("\r\n"), kOwn, {}},
        };
        for (const Case &c : cases) {
            // The cases share one database, so it must go back to the installation's password
            // before the dialog can set a new one.
            if (shell::LocalDatabaseKey::isOwn()) // the case before set one
                shell::OwnPassword::remove(env.data().connection());
            shell::DatabasePasswordDialog dialog(env.data().connection(), nullptr);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            paste(dialog.newField(), c.clip);
            paste(dialog.repeatField(), c.clip);
            QVERIFY2(dialog.newField()->text() == c.field, c.what);
            QVERIFY2(dialog.repeatField()->text() == c.field, c.what);
            Dialogs::clearShown();
            dialog.change();
            if (!c.error.isEmpty()) {
                QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{c.error});
                // Nothing was set in this case, so there is no password to try at a next start.
                continue;
            }
            QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(), c.what);
            // The password that was set must be exactly the text the box held after the paste.
            QVERIFY2(db::KeyCheck::opensWith(path, c.field), c.what);
            // the next start, answered by the same paste
            shell::LocalDatabaseKey::clearOwn();
            // Set up before unlock(), which blocks until the question is answered. It pastes the
            // raw clipboard text again, so the prompt has to clean it in the same way as the
            // dialog did.
            test::onNextModal([&](QWidget *dialog) {
                auto *prompt = qobject_cast<shell::DatabasePasswordPrompt *>(dialog);
                QVERIFY(prompt);
                paste(prompt->passwordField(), c.clip);
                QTest::keyClick(prompt->passwordField(), Qt::Key_Return);
            });
            QVERIFY2(shell::DatabasePasswordPrompt::unlock(path, nullptr), c.what);
            QCOMPARE(shell::LocalDatabaseKey::current(), c.field);
        }
        // The clipboard belongs to the whole desktop session, so the password is not left on it.
        QGuiApplication::clipboard()->clear();
    }

    void theSettingsPageSetsChangesAndRemovesTheOwnPassword()
    {
        test::GuiEnvironment env;
        env.setChannel(QStringLiteral("1"));
        const QString path = env.data().connection().path();
        management::TPageSetup page(nullptr, 0);
        QCOMPARE(page.passwordAction()->text(), QStringLiteral("修改数据库密码"));

        {
            shell::DatabasePasswordDialog dialog(env.data().connection(), &page);
            // Without an own password there is nothing to remove and no current one to ask for.
            QVERIFY(!dialog.removeButton()->isEnabled());
            QVERIFY(dialog.currentField()->isHidden());
            test::GuiEnvironment::saveScreenshot(&dialog, QStringLiteral("database-password-set"));
            struct Case {
                QString fresh, repeat, error;
            };
            // Three refusals, each with only one rule broken: the repeat differs by one character,
            // four characters are fewer than six, and the installation's own password protects
            // nothing. Only a part of each message is compared.
            for (const Case &c : {Case{kOwn, kOwn + QLatin1Char('x'), QStringLiteral("两次输入的新密码不一致，请重新输入。")},
                                  Case{QStringLiteral("kurz"), QStringLiteral("kurz"), QStringLiteral("新密码至少要有 6 个字符。")},
                                  Case{installation(), installation(), QStringLiteral("相同，起不到保护作用")}}) {
                Dialogs::clearShown();
                dialog.newField()->setText(c.fresh);
                dialog.repeatField()->setText(c.repeat);
                dialog.change();
                const QStringList errors = Dialogs::shownTexts(Dialogs::Kind::Error);
                QVERIFY2(errors.size() == 1 && errors.first().contains(c.error), qPrintable(errors.join(QLatin1Char('|'))));
                // After each refusal the file must still have its old key.
                QVERIFY(db::KeyCheck::opensWith(path, installation()));
            }
            Dialogs::clearShown();
            dialog.newField()->setText(kOwn);
            dialog.repeatField()->setText(kOwn);
            dialog.change();
            QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Information).first().startsWith(QStringLiteral("已为数据库设置本单位的密码。")));
        }
        QVERIFY(db::KeyCheck::locked(path, installation()));
        QVERIFY(db::KeyCheck::opensWith(path, kOwn));
        // the program goes on on the re-keyed file
        env.data().WriteSetting(QStringLiteral("推荐单位负责人"), QStringLiteral("周明"));
        // Opens the file a second time with the new password, which shows that the setting went
        // into the re-keyed file and not just into the running program.
        QCOMPARE(db::Connection::openReadOnly(path, kOwn)
                     ->scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = '推荐单位负责人'"))
                     .toString(),
                 QStringLiteral("周明"));

        {
            // A new dialog, because the remove button and the field for the current password
            // depend on whether an own password is set.
            shell::DatabasePasswordDialog dialog(env.data().connection(), &page);
            QVERIFY(dialog.removeButton()->isEnabled());
            QVERIFY(!dialog.currentField()->isHidden());
            Dialogs::clearShown();
            dialog.currentField()->setText(QStringLiteral("falsch-1"));
            dialog.removeOwn();
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("现在的密码不正确。")});
            // A wrong current password must leave the key as it was.
            QVERIFY(db::KeyCheck::opensWith(path, kOwn));
            dialog.currentField()->setText(kOwn);
            // Answers the confirmation question in advance; it has to be queued before removeOwn()
            // asks.
            Dialogs::queueAnswer(true);
            dialog.removeOwn();
        }
        QVERIFY(db::KeyCheck::opensWith(path, installation()));
        QVERIFY(!db::KeyCheck::locked(path, installation()));
        QVERIFY(!shell::LocalDatabaseKey::isOwn());
        // The setting written under the own password must survive the change back.
        QCOMPARE(env.data().ReadSetting(QStringLiteral("推荐单位负责人")), QStringLiteral("周明"));
    }

    void theSendPageWritesAPackageWithAPasswordAgreedWithTheReceiver()
    {
        test::GuiEnvironment env;
        env.setChannel(QStringLiteral("1"));
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("agreed.mdb"));
        const QString agreed = QStringLiteral("vereinbart-77");
        exchange::TPageSend send(nullptr, 0);
        QCOMPARE(send.packagePassword()->echoMode(), QLineEdit::Password);
        send.ActionSelectAllExecute();

        send.packagePassword()->setText(agreed);
        send.packagePasswordRepeat()->setText(agreed + QLatin1Char('x'));
        // Queued although the save is to be refused, so that a missing file name cannot be the
        // reason why no package appears.
        Dialogs::queueFileName(package);
        send.ActionSaveExecute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("两次输入的数据包密码不一致，请重新输入。")});
        QVERIFY(!QFile::exists(package));
        // Drops a file name the refused save did not use, which would otherwise answer a later
        // question.
        Dialogs::clearQueues();

        Dialogs::clearShown();
        send.packagePasswordRepeat()->setText(agreed);
        Dialogs::queueFileName(package);
        send.ActionSaveExecute();
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Information).first().startsWith(QStringLiteral("数据导出成功")));
        QVERIFY(db::KeyCheck::opensWith(package, agreed));
        // The agreed password takes the place of the installation's and is not accepted beside it.
        QVERIFY(!db::KeyCheck::opensWith(package, installation()));
        // the database itself keeps its key
        QVERIFY(db::KeyCheck::opensWith(env.data().connection().path(), installation()));
    }

    void aWrongPackagePasswordIsSaidSoWhenItIsAskedAgain()
    {
        test::GuiEnvironment env;
        env.setChannel(QStringLiteral("1"));
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("agreed.mdb"));
        const QString agreed = QStringLiteral("vereinbart-77");
        exchange::TPageSend send(nullptr, 0);
        send.ActionSelectAllExecute();
        send.packagePassword()->setText(agreed);
        send.packagePasswordRepeat()->setText(agreed);
        Dialogs::queueFileName(package);
        send.ActionSaveExecute();
        QVERIFY(db::KeyCheck::opensWith(package, agreed));

        // the receiver types a wrong password first, then the agreed one
        QStringList questions;
        // Makes a handler for one question: it notes the question's text, types the given password
        // and confirms it. The password is copied into the handler, while the list of questions is
        // shared by both.
        const auto answer = [&questions](const QString &typed) {
            return [&questions, typed](QWidget *dialog) {
                auto *input = qobject_cast<QInputDialog *>(dialog);
                QVERIFY(input);
                questions << input->labelText();
                QLineEdit *field = input->findChild<QLineEdit *>();
                QVERIFY(field && field->echoMode() == QLineEdit::Password);
                QTest::keyClicks(field, typed);
                QTest::keyClick(field, Qt::Key_Return);
            };
        };
        // The second handler is registered only after the first question has been answered, so
        // each password meets its own question.
        test::onNextModal([&](QWidget *dialog) {
            answer(QStringLiteral("daneben-1"))(dialog);
            test::onNextModal(answer(agreed));
        });
        exchange::DialogQuestions asker(nullptr);
        Dialogs::setTestMode(false); // the real question, answered above
        std::unique_ptr<exchange::PackageFile> opened;
        // An exception must not leave the test early: test mode is switched back on before QFAIL
        // returns, or later tests would get real dialogs.
        try {
            opened = exchange::PackageFile::open(package, installation(),
                                                 [&asker](const QString &name) { return asker.packagePassword(name); });
        } catch (const std::exception &e) {
            Dialogs::setTestMode(true);
            QFAIL(e.what());
        }
        Dialogs::setTestMode(true);
        QVERIFY(opened);
        // One question because the installation's password fails, and one because the first typed
        // password fails.
        QCOMPARE(questions.size(), 2);
        // named by its whole path: packages of two senders may share a name
        const QString shown = QDir::toNativeSeparators(package);
        QVERIFY2(questions.at(0).startsWith(QStringLiteral("本安装的数据库密码打不开数据文件“%1”").arg(shown)), qPrintable(questions.at(0)));
        QVERIFY2(questions.at(1).startsWith(QStringLiteral("输入的数据包密码打不开数据文件“%1”").arg(shown)), qPrintable(questions.at(1)));
    }
};

} // namespace

// Gives other files access to the class, which is local to this one.
std::unique_ptr<QObject> makeDatabasePasswordTest() { return std::make_unique<DatabasePasswordTest>(); }

#include "DatabasePasswordTest.moc"
