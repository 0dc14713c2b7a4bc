// Installs the build into a scratch prefix and runs the installed ovra-cli as
// a user would: with a fresh home, no write access needed beside the program.
#include "DatabaseBuilder.h"
#include "InstallationConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

// One test follows an installation through its life, and each stage needs the one before: install,
// check the files laid out, list candidates from a new home, put a filled database in place, list
// again, uninstall. Every outside program goes through run(), which returns its output with its
// exit code, or -1 if it crashed. The prefix and the home are separate temporary folders, so what
// the program writes for its user is never mistaken for something the uninstall left behind.
struct ProcessRun {
    int status = -1;
    QString out;
    QString err;
};

ProcessRun run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess p;
    // An empty environment means the caller gave none, and the child then inherits that of the
    // test.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, arguments);
    // Waits at most 180000 ms, that is three minutes, for the slowest step.
    p.waitForFinished(180000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened reads as empty text, so the contains() checks on it fail instead of
// needing a test of their own.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(InstalledProgram, RunsFromItsPrefixWithTheDatabaseInTheUsersDataFolder)
{
    QTemporaryDir prefix;
    QTemporaryDir home;
    ASSERT_TRUE(prefix.isValid() && home.isValid());
    // a folder that was there before the installation stays after it is removed
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral(OVRA_DATADIR "/applications")));
    const ProcessRun install = run(QStringLiteral(OVRA_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(OVRA_BUILD_DIR), QStringLiteral("--prefix"),
                             prefix.path()});
    // Fatal, because everything after this reads or runs installed files.
    ASSERT_EQ(install.status, 0) << install.out.toStdString() << install.err.toStdString();

    const QDir root(prefix.path());
    const QString bin = root.filePath(QStringLiteral(OVRA_BINDIR));
    const QString share = root.filePath(QStringLiteral(OVRA_DATADIR));
    const QString delivered = share + QStringLiteral("/ovra/ovra2019.mdb");
    EXPECT_TRUE(QFileInfo(bin + QStringLiteral("/ovra-cli")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(delivered));
    // The database belongs in the data folder only, not beside the program.
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("/ovra2019.mdb")));
    // the office's SC faces, which the program looks for in its data folder
    const QStringList faces{QStringLiteral("*.otf")};
    // Both listings are sorted by name and so compare directly. A build without such fonts gives
    // two empty lists, which also match.
    EXPECT_EQ(QDir(share + QStringLiteral("/ovra/fonts")).entryList(faces),
              QDir(QStringLiteral(OVRA_BUILD_DIR "/bin/fonts")).entryList(faces));
    if (OVRA_GUI_BUILT) {
        EXPECT_TRUE(QFileInfo(bin + QStringLiteral("/ovra")).isExecutable());
        const QString desktop = readText(share + QStringLiteral("/applications/org.ovra.Ovra.desktop"));
        // The line breaks on both sides make these match whole lines: Exec=ovra-cli, for example,
        // would not pass for Exec=ovra.
        EXPECT_TRUE(desktop.contains(QStringLiteral("\nName=中国澄川院院士候选人提名系统\n")));
        EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=ovra\n")));
        EXPECT_TRUE(desktop.contains(QStringLiteral("\nCategories=Office;\n")));
        EXPECT_TRUE(readText(share + QStringLiteral("/icons/hicolor/scalable/apps/org.ovra.Ovra.svg"))
                        .contains(QStringLiteral("<svg")));
        EXPECT_TRUE(readText(share + QStringLiteral("/metainfo/org.ovra.Ovra.metainfo.xml"))
                        .contains(QStringLiteral("<name>中国澄川院院士候选人提名系统</name>")));
    }

    // Starts from the real environment so that the program keeps the other settings it may need;
    // only the two variables that lead to the user's folders are replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    const QString copy = home.filePath(QStringLiteral("data/ovra/ovra2019.mdb"));
    const QString cli = bin + QStringLiteral("/ovra-cli");

    const ProcessRun first = run(cli, {QStringLiteral("list")}, env);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.trimmed().isEmpty()) << "the delivered database has no candidates";
    ASSERT_TRUE(QFileInfo::exists(copy));
    // The first run has to create the copy from the delivered file; equal sizes are taken as
    // enough here, while the second run is checked byte by byte.
    EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(delivered).size());

    // the user's work: a database with candidates, under the installation's password
    QFile::remove(copy);
    // The password is read from the installed configuration, since the installed program has to
    // open this database with it.
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR),
                           {QStringLiteral(OVRA_ROWS_DIR), QStringLiteral(OVRA_FIXTURE_ROWS_DIR)})
        .build(copy, shell::InstallationConfig(share + QStringLiteral("/ovra")).databasePassword());
    // The lambda's file is closed again before the program runs, and the bytes are kept for
    // comparison afterwards.
    const QByteArray before = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const ProcessRun second = run(cli, {QStringLiteral("list")}, env);
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    // The delivered database listed nobody, so this name can only come from the database built
    // above.
    EXPECT_TRUE(second.out.contains(QStringLiteral("林清远"))) << "the user's copy was replaced";
    QFile after(copy);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // uninstall: every installed file and the folders the installation made go
    const ProcessRun uninstall = run(QStringLiteral(OVRA_CMAKE), {QStringLiteral("--build"), QStringLiteral(OVRA_BUILD_DIR),
                                                           QStringLiteral("--target"), QStringLiteral("uninstall")});
    ASSERT_EQ(uninstall.status, 0) << uninstall.out.toStdString() << uninstall.err.toStdString();
    QStringList left;
    // Hidden entries are included so that a leftover dot file counts as well.
    QDirIterator it(prefix.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << QDir(prefix.path()).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted before it is compared with the two
    // folders made ahead of the installation.
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral(OVRA_DATADIR), QStringLiteral(OVRA_DATADIR "/applications")}));
}
