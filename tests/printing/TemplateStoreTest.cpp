// Output names and the unpacking of stored templates (no office needed).
#include "DocumentHelpers.h"
#include "RecordSet.h"
#include "TemplateStore.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::printing::DocumentHelpers;
using ovra::printing::TemplateStore;

namespace {

// Checks how MakeOutputDocName picks the name of a new document and how TemplateStore gives back a
// stored template, as a new file or as bytes. Files made by touch in a fresh folder set the scene
// for the names; rows inserted into an empty test database do so for the templates, which are then
// read through a RecordSet. No state passes from one test to the next.
void touch(const QString &path)
{
    QFile file(path);
    // WriteOnly creates the file, left empty. The ASSERT leaves just touch, so a caller goes on
    // after the failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(MakeOutputDocNameTest, TakesTheFirstFreeNumberedName)
{
    struct Case {
        QStringList existing;
        QString expected;
    };
    // Numbering starts at 2 and the first gap is taken: base.doc and base3.doc give base2.doc, and
    // base2.doc alone still gives base.doc. Names that merely begin alike, such as base.docx, take
    // no number.
    const Case cases[] = {
        {{}, QStringLiteral("base.doc")},
        {{QStringLiteral("base.doc")}, QStringLiteral("base2.doc")},
        {{QStringLiteral("base.doc"), QStringLiteral("base2.doc")}, QStringLiteral("base3.doc")},
        {{QStringLiteral("base.doc"), QStringLiteral("base3.doc")}, QStringLiteral("base2.doc")},
        {{QStringLiteral("base2.doc")}, QStringLiteral("base.doc")},
        {{QStringLiteral("base.docx"), QStringLiteral("base.DOC.bak")}, QStringLiteral("base.doc")},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const QString &name : c.existing)
            touch(dir.filePath(name));
        // with and without the closing separator
        EXPECT_EQ(DocumentHelpers::MakeOutputDocName(QStringLiteral("base"), dir.path()), dir.filePath(c.expected))
            << c.existing.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(DocumentHelpers::MakeOutputDocName(QStringLiteral("base"), dir.path() + QLatin1Char('/')),
                  dir.filePath(c.expected));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.existing.size()); // creates nothing
    }
    QTemporaryDir dir;
    const QString pledge = QStringLiteral("中国澄川院关于严肃院士增选纪律的“八不准”打印模板");
    touch(dir.filePath(pledge + QStringLiteral(".doc")));
    EXPECT_EQ(DocumentHelpers::MakeOutputDocName(pledge, dir.path()), dir.filePath(pledge + QStringLiteral("2.doc")));
}

TEST(TemplateStoreTest, WritesTheStoredBytesToAFreshFileOrGivesEmptyText)
{
    test::TestDatabase databases;
    auto connection = databases.empty();
    // These bytes are not valid UTF-8, so a detour through text would change them and fail the
    // comparison.
    const QByteArray bytes = QByteArray("\xD0\xCF\x11\xE0 模板内容 \x00\xFF", 16);
    // a quote in the name is data, never part of the statement
    const QString name = QStringLiteral("严肃'纪律模板");
    connection->exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES (:n, :c)"),
                     {{QStringLiteral("n"), name}, {QStringLiteral("c"), bytes}});

    db::RecordSet query(*connection);
    const QString first = TemplateStore::ExtractTemplate(query, name, QStringLiteral(".dot"));
    const QString second = TemplateStore::ExtractTemplate(query, name, QStringLiteral(".dot"));
    EXPECT_FALSE(query.isActive());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".dot")));
    for (const QString &path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        // Two calls for one template give two files, and the store leaves them in place; removing
        // them is up to the caller.
        file.remove();
    }
    EXPECT_TRUE(TemplateStore::ExtractTemplate(query, QStringLiteral("严肃"), QStringLiteral(".dot")).isEmpty());
    // Pasted into the statement, this text would match each row; as a bound value it is just an
    // unknown name.
    EXPECT_TRUE(TemplateStore::ExtractTemplate(query, QStringLiteral("x' OR '1'='1"), QStringLiteral(".dot")).isEmpty());
}

TEST(TemplateStoreTest, GivesTheStoredBytesWithoutAFile)
{
    test::TestDatabase databases;
    auto connection = databases.empty();
    // 6 bytes of ASCII, 6 for the two characters in UTF-8 and the last 2 make 14. Without the
    // length the array would end before the zero byte.
    const QByteArray bytes = QByteArray("<?xml 模板\x00\xFF", 14);
    connection->exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES (:n, :c)"),
                     {{QStringLiteral("n"), QStringLiteral("封面")}, {QStringLiteral("c"), bytes}});
    // a row without content is a template that is there, and empty
    connection->exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES ('空', NULL)"));

    db::RecordSet query(*connection);
    EXPECT_EQ(TemplateStore::TemplateBytes(query, QStringLiteral("封面")), bytes);
    const std::optional<QByteArray> empty = TemplateStore::TemplateBytes(query, QStringLiteral("空"));
    // The optional tells a stored template without content from a name that is not there. ASSERT,
    // since the next line dereferences it.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(TemplateStore::TemplateBytes(query, QStringLiteral("封")).has_value());
    EXPECT_FALSE(TemplateStore::TemplateBytes(query, QStringLiteral("x' OR '1'='1")).has_value());
    EXPECT_FALSE(query.isActive());
}

} // namespace
