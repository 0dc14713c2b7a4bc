// ovra-cli print-list as a program, with the real office (headless).
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

using test::CliRun;

namespace {

QString installationPassword() { return test::cliInstallationPassword(); }

// Runs the program with three minutes to finish instead of the one minute the other tests allow,
// as an office has to start for each list.
CliRun cli(const QStringList &arguments, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OVRA_OFFICE_HEADLESS"), QStringLiteral("1"));
    // Without another home the program would write into the documents of whoever runs the tests.
    env.insert(QStringLiteral("HOME"), home); // the work folder lies below it
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    return test::runCli(arguments, 180000, env);
}

} // namespace

TEST(CliPrintList, WritesTheListIntoTheFolderAndReplacesIt)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("ovra.mdb"));
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)})
        .build(database, installationPassword());
    qint64 first = 0;
    {
        // The block closes the connection before the program opens the same file.
        auto c = db::Connection::open(database, installationPassword());
        test::CandidateFactory factory(*c);
        // The ID is kept for the step that prints a single candidate. Both candidates are marked
        // as not deleted, as a deleted one cannot be selected.
        first = factory.add(1, {{QStringLiteral("姓名"), QStringLiteral("林清远")}, {QStringLiteral("是否删除"), QStringLiteral("否")}});
        factory.add(2, {{QStringLiteral("姓名"), QStringLiteral("苏雨桐")}, {QStringLiteral("是否删除"), QStringLiteral("否")}});
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    const QString db = QStringLiteral("--database");
    // The last part of the name follows the category in the settings, here the one a freshly built
    // database has. The end of the test changes the category and gets another name.
    const QString list = QDir(out).filePath(QStringLiteral("提名名单中国科协.xls"));

    struct Step {
        QStringList arguments;
        int status;
        QString inOut, inErr;
    };
    // The successful steps come first: the first makes the file and the second replaces it. The
    // failing ones that follow must leave it alone, as the folder is checked after each step.
    // Hidden files are listed too, so a temporary file left behind shows up.
    const Step steps[] = {
        {{db, database, QStringLiteral("print-list"), QStringLiteral("--out"), out}, 0,
         QStringLiteral("候选人名单已保存：2 名候选人，文件 %1").arg(list), {}},
        {{db, database, QStringLiteral("print-list"), QStringLiteral("--out"), out, QStringLiteral("--id"),
          QString::number(first)},
         0, QStringLiteral("候选人名单已保存：1 名候选人"), {}},
        {{db, database, QStringLiteral("print-list"), QStringLiteral("--out"), out, QStringLiteral("--id"),
          QStringLiteral("99999")},
         2, {}, QStringLiteral("选定的候选人不存在或已删除。")},
        {{db, database, QStringLiteral("print-list"), QStringLiteral("--out"), dir.filePath(QStringLiteral("none"))}, 2,
         {}, QStringLiteral("不存在")},
        {{db, database, QStringLiteral("print-list"), QStringLiteral("--id"), QStringLiteral("x")}, 2, {},
         QStringLiteral("不是候选人 ID")},
    };
    for (const Step &s : steps) {
        const CliRun r = cli(s.arguments, home);
        // The trace comes after the run because it includes the program's output.
        SCOPED_TRACE(s.arguments.join(QLatin1Char(' ')).toStdString() + "\n" + r.out.toStdString() + r.err.toStdString());
        EXPECT_EQ(r.status, s.status);
        if (!s.inOut.isEmpty()) {
            EXPECT_TRUE(r.out.contains(s.inOut));
        }
        if (!s.inErr.isEmpty()) {
            EXPECT_TRUE(r.err.contains(s.inErr));
        }
        // one list of that name, whole, however often it is made or fails
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(list).fileName()});
        // A replacement broken off halfway could leave an empty file under the right name.
        EXPECT_GT(QFileInfo(list).size(), 0);
    }

    // a category that is no number fails before anything is made, with the standard conversion error
    {
        // The value is changed directly in the database, as a word where a number is expected. The
        // block ends before the program is started.
        auto c = db::Connection::open(database, installationPassword());
        c->exec(QStringLiteral("UPDATE 下发系统设置 SET 值='五' WHERE 字段='遴选部门类别ID'"));
    }
    const CliRun bad = cli({db, database, QStringLiteral("print-list")}, home);
    EXPECT_EQ(bad.status, 2);
    // The message has two lines, the Chinese one and below it the wording of the conversion error
    // itself.
    EXPECT_TRUE(bad.err.contains(QStringLiteral("数值“五”不是有效的整数。\n'五' is not a valid integer value"))) << bad.err.toStdString();
    // This run has no --out, so a list made in spite of the error would lie in the work folder
    // under the test's home.
    EXPECT_FALSE(QDir(home).exists(QStringLiteral("Documents/Ovra2009/提名名单中国科协.xls")));

    // without --out: the work folder
    {
        // A valid number again, but a different category from the one at the start. The file
        // checked below therefore shows two things: the folder used without --out and the name
        // that belongs to this category.
        auto c = db::Connection::open(database, installationPassword());
        c->exec(QStringLiteral("UPDATE 下发系统设置 SET 值='1' WHERE 字段='遴选部门类别ID'"));
    }
    const CliRun work = cli({db, database, QStringLiteral("print-list")}, home);
    EXPECT_EQ(work.status, 0) << work.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/Documents/Ovra2009/提名名单院士.xls"))) << work.out.toStdString();
}

// cron, ssh or a service give no locale: the office must still store a file with a Chinese name
TEST(CliPrintList, WorksWithoutAnInheritedLocale)
{
    QTemporaryDir dir;
    // The database, the folder and the list all have Chinese names, so each path on the way has to
    // survive without a locale.
    const QString database = dir.filePath(QStringLiteral("数据库.mdb"));
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)})
        .build(database, installationPassword());
    {
        auto c = db::Connection::open(database, installationPassword());
        test::CandidateFactory(*c).add(1, {{QStringLiteral("姓名"), QStringLiteral("林清远")}, {QStringLiteral("是否删除"), QStringLiteral("否")}});
    }
    const QString out = dir.filePath(QStringLiteral("名单输出"));
    QDir().mkpath(out);
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // cli() cannot be used here, as it passes the locale on. The environment is the inherited one
    // without the variables that set a language or character type, and with the same private home
    // as there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("OVRA_OFFICE_HEADLESS"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    const CliRun r = test::runCli({QStringLiteral("--database"), database, QStringLiteral("print-list"),
                                   QStringLiteral("--out"), out},
                                  180000, env);
    EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("候选人名单已保存：1 名候选人"))) << r.out.toStdString();
    // QFileInfo gives size 0 for a file that does not exist, so this also checks that the list is
    // there under its right name.
    EXPECT_GT(QFileInfo(QDir(out).filePath(QStringLiteral("提名名单中国科协.xls"))).size(), 0);
}
