/*
 * Checks where the program looks for its database and settings, using made-up installation trees
 * in temporary folders. A database beside the executable is used in place as long as that folder
 * is writable; otherwise a delivered one is copied to the user's data folder on first use. The
 * files hold short marker texts instead of real databases, so the content read back tells which
 * source was taken.
 */
#include "AppError.h"
#include "InstallationLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ovra::shell::InstallationLayout;

namespace {

// Creates the parent folders first, so a test can name a deep path directly. A short write counts
// as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so the tests compare with texts that are not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A prefix with bin/ and share/ovra/, and a user data folder.
struct Folders {
    QTemporaryDir root;
    QString bin() const { return root.filePath(QStringLiteral("bin")); }
    QString share() const { return root.filePath(QStringLiteral("share/ovra")); }
    QString user() const { return root.filePath(QStringLiteral("home/.local/share/ovra")); }
    // The share folder is given by way of bin and back up, so its path differs as text from
    // share(). Comparisons have to resolve both sides first.
    InstallationLayout layout() const { return {bin(), bin() + QStringLiteral("/../share/ovra"), user()}; }
};

const QString kDb = QStringLiteral("/ovra2019.mdb");

} // namespace

TEST(InstallationLayout, ChoosesTheDatabaseAndTheSettingsFolder)
{
    struct Case {
        const char *what;
        bool beside;    // a database beside the executable
        bool installed; // a delivered database in share/ovra
        bool userCopy;  // expected
        const char *config; // "bin" or "share"
    };
    const Case cases[] = {
        {"build folder: beside the executable", true, false, false, "bin"},
        {"beside wins over an installed one", true, true, false, "bin"},
        {"installed: the user's copy, settings beside the delivered file", false, true, true, "share"},
        {"nothing delivered: the old place, so that the error names it", false, false, false, "bin"},
    };
    for (const Case &c : cases) {
        Folders f;
        // The path through bin/.. resolves only if bin exists, even in the cases that put no file
        // there.
        QDir().mkpath(f.bin());
        if (c.beside) {
            ASSERT_TRUE(writeFile(f.bin() + kDb, "beside"));
        }
        if (c.installed) {
            ASSERT_TRUE(writeFile(f.share() + kDb, "delivered"));
        }
        const InstallationLayout layout = f.layout();
        EXPECT_EQ(layout.usesUserCopy(), c.userCopy) << c.what;
        // In the third case only share has a file, so the path must lie in the user's folder
        // although nothing has been copied yet: asking for the path does not create the file.
        EXPECT_EQ(layout.databasePath(), (c.userCopy ? f.user() : f.bin()) + kDb) << c.what;
        EXPECT_EQ(QFileInfo(layout.configFolder()).canonicalFilePath(),
                  QFileInfo(QString::fromLatin1(c.config) == QLatin1String("bin") ? f.bin() : f.share())
                      .canonicalFilePath())
            << c.what;
    }
}

TEST(InstallationLayout, CopiesTheDeliveredDatabaseOnceAndNeverOverwrites)
{
    Folders f;
    QDir().mkpath(f.bin());
    ASSERT_TRUE(writeFile(f.share() + kDb, "delivered"));
    const InstallationLayout layout = f.layout();

    const QString path = layout.prepareDatabase();
    EXPECT_EQ(path, f.user() + kDb);
    EXPECT_EQ(readFile(path), "delivered");
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0)
        << "the copy is the user's own";
    EXPECT_TRUE(QFileInfo(path).permissions() & QFile::WriteOwner);
    EXPECT_EQ(QDir(f.user()).entryList(QDir::Files), QStringList{QStringLiteral("ovra2019.mdb")})
        << "no temporary file is left";

    // Both files now differ from the first copy. The second call must return the same path and
    // keep the user's text, even though a newer delivery is at hand.
    ASSERT_TRUE(writeFile(path, "changed by the user"));
    ASSERT_TRUE(writeFile(f.share() + kDb, "a newer delivery"));
    EXPECT_EQ(layout.prepareDatabase(), path);
    EXPECT_EQ(readFile(path), "changed by the user");
}

TEST(InstallationLayout, AReadOnlyProgramFolderSendsTheDatabaseToTheUser)
{
    Folders f;
    ASSERT_TRUE(writeFile(f.bin() + kDb, "beside"));
    QFile::setPermissions(f.bin(), QFile::ReadOwner | QFile::ExeOwner);
    // Some users, such as root, can write in spite of the permission bits. The case cannot be set
    // up for them, so the test is skipped.
    if (QFileInfo(f.bin()).isWritable()) {
        QFile::setPermissions(f.bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "permissions do not bind this user";
    }
    const InstallationLayout layout = f.layout();
    EXPECT_TRUE(layout.usesUserCopy());
    EXPECT_EQ(readFile(layout.prepareDatabase()), "beside");
    // Only the database moves to the user; the settings folder stays beside the executable.
    EXPECT_EQ(layout.configFolder(), f.bin());
    // Write permission is given back so that the temporary folder can be deleted with the file in
    // it.
    QFile::setPermissions(f.bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(InstallationLayout, AFolderThatCannotBeMadeIsReportedInChinese)
{
    Folders f;
    QDir().mkpath(f.bin());
    ASSERT_TRUE(writeFile(f.share() + kDb, "delivered"));
    // a file where the user's data folder should be
    ASSERT_TRUE(writeFile(f.root.filePath(QStringLiteral("blocked")), "x"));
    // The user folder would lie below a regular file, so creating it has to fail, whatever the
    // user's rights are.
    const InstallationLayout layout(f.bin(), f.share(), f.root.filePath(QStringLiteral("blocked/ovra")));
    try {
        layout.prepareDatabase();
        FAIL() << "no error";
    } catch (const ovra::shell::AppError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法在"))) << e.message().toStdString();
    }
}
