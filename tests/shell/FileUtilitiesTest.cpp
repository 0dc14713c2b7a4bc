/*
 * Checks the helpers for temporary names, environment values and the document folder against the
 * real file system and the process environment. Each test undoes what it changes, because the
 * environment is shared by all tests of the program.
 */
#include "FileUtilities.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ovra::shell::FileUtilities;

TEST(FileUtilities, TempNames)
{
    const QString empty = FileUtilities::MakeTempFileName(QString());
    EXPECT_TRUE(QFileInfo(empty).isFile()) << "without a suffix the empty file stays";
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_TRUE(QFileInfo(empty).fileName().startsWith('_'));
    // Without a suffix the call creates a real file, which the caller has to remove.
    QFile::remove(empty);

    const QString doc = FileUtilities::MakeTempFileName(".doc");
    EXPECT_TRUE(doc.endsWith(".tmp.doc"));
    EXPECT_FALSE(QFileInfo::exists(doc));
    // Cutting the four characters of .doc leaves the name of the placeholder that was created
    // first.
    EXPECT_FALSE(QFileInfo::exists(doc.chopped(4))) << "the placeholder file is gone";
    EXPECT_NE(FileUtilities::MakeTempFileName(".doc"), doc);
}

TEST(FileUtilities, EnvironmentValues)
{
    qputenv("OVRA_TEST_VALUE", "甲乙");
    EXPECT_EQ(FileUtilities::GetEnvironmentValue("OVRA_TEST_VALUE"), "甲乙");
    qunsetenv("OVRA_TEST_VALUE");
    EXPECT_EQ(FileUtilities::GetEnvironmentValue("OVRA_TEST_VALUE"), QString());
}

TEST(FileUtilities, DocumentFolderIsCreatedOnceAndReturnedAgain)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    // Both variables point into the temporary folder, so the folder is created there and not in
    // the real home.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    const QString folder = FileUtilities::GetDocumentFolder();
    EXPECT_TRUE(folder.endsWith("/Ovra2009/"));
    EXPECT_TRUE(folder.startsWith(home.path()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(FileUtilities::GetDocumentFolder(), folder);
    EXPECT_FALSE(FileUtilities::GetSpecialFolder(ovra::shell::SpecialFolder::Documents).endsWith('/'));
    qputenv("HOME", oldHome);
    // An unset variable reads as empty, so it is unset again instead of being left behind with an
    // empty value.
    if (oldXdg.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldXdg);
}
