/*
 * Checks what callers of Connection rely on, using password-protected SQLite files that
 * TestDatabase makes for each test. The tests cover opening and creating files, the added SQL
 * functions and the PINYIN collation, parameter checking, and copying rows into a second file with
 * a password of its own. Failures are expected as DbError, and where the wording matters the
 * engine's own text is compared.
 */
#include "Connection.h"
#include "DbError.h"
#include "TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::db::Connection;
using ovra::db::DbError;

namespace {

// Turns the outcome of an open into a string to compare: the message of the DbError, or a null
// string on success. The opened connection is a temporary and closes at once.
QString openError(const QString &path, const QString &password)
{
    try {
        Connection::open(path, password);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(Connection, OpensOnlyWithItsPasswordAndGivesTheEngineText)
{
    test::TestDatabase t;
    // The returned connection is not kept, so the file exists and is closed before it is opened
    // again.
    t.empty(QStringLiteral("a.mdb"));
    EXPECT_EQ(openError(t.path(QStringLiteral("a.mdb")), QString::fromLatin1(test::kPassword)), QString());
    // The engine cannot tell a wrong password from a file that is no database, so this text is the
    // same as for the foreign file below.
    EXPECT_EQ(openError(t.path(QStringLiteral("a.mdb")), QStringLiteral("wrong")),
              QStringLiteral("file is not a database"));
    EXPECT_EQ(openError(t.path(QStringLiteral("missing.mdb")), QStringLiteral("x")),
              QStringLiteral("unable to open database file"));
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("missing.mdb")))) << "opening must never create a file";

    QFile foreign(t.path(QStringLiteral("foreign.mdb")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // The file needs content, because SQLite accepts a file of zero length as an empty database.
    foreign.write(QByteArray(4096, 'z'));
    foreign.close();
    EXPECT_EQ(openError(foreign.fileName(), QString::fromLatin1(test::kPassword)),
              QStringLiteral("file is not a database"));
}

TEST(Connection, WritesNoClearTextAndRefusesToOverwrite)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("a.mdb"));
    c->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名) VALUES (1, :N)"), {{QStringLiteral("N"), QStringLiteral("秘密姓名")}});
    // Closes the connection before the raw bytes are read, so the inserted row is in the file by
    // then.
    c.reset();
    QFile f(t.path(QStringLiteral("a.mdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // An unencrypted SQLite file begins with this text.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("秘密姓名").toUtf8()));
    EXPECT_THROW(Connection::create(t.path(QStringLiteral("a.mdb")), QStringLiteral("p")), DbError);
}

TEST(Connection, SeveralConnectionsAtOnce)
{
    test::TestDatabase t;
    auto a = t.empty(QStringLiteral("a.mdb"));
    auto b = t.empty(QStringLiteral("b.mdb"));
    auto a2 = Connection::open(t.path(QStringLiteral("a.mdb")), QString::fromLatin1(test::kPassword));
    a->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名) VALUES (1, '甲')"));
    b->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名) VALUES (1, '乙')"));
    // a2 was opened before the insert and still sees it, because a statement outside a transaction
    // commits by itself. The row in b has the same ID but belongs to another file.
    EXPECT_EQ(a2->scalar(QStringLiteral("SELECT 姓名 FROM 院士")).toString(), QStringLiteral("甲"));
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT 姓名 FROM 院士")).toString(), QStringLiteral("乙"));
}

TEST(Connection, SqlFunctionsOfTheOriginalDialect)
{
    test::TestDatabase t;
    auto c = t.empty();
    // A null QVariant stands for an expected SQL NULL. IIf takes a NULL condition as false and
    // gives NULL when the third argument is left out. CStr turns NULL into an empty text, while
    // Len keeps it NULL. Len counts characters and not bytes: 澄川院 takes 9 bytes in UTF-8 and gives
    // 3.
    struct Case {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"SELECT IIf(1 = 1, 'a', 'b')", QStringLiteral("a")},
        {"SELECT IIf(1 = 2, 'a', 'b')", QStringLiteral("b")},
        {"SELECT IIf(1 = 2, 'a')", QVariant()},
        {"SELECT IIf(NULL, 'a', 'b')", QStringLiteral("b")},
        {"SELECT CStr(12)", QStringLiteral("12")},
        {"SELECT CStr(NULL)", QStringLiteral("")},
        {"SELECT Len('澄川院')", qlonglong(3)},
        {"SELECT Len(NULL)", QVariant()},
        {"SELECT 'a' || NULL", QVariant()},
    };
    for (const auto &k : cases) {
        const QVariant v = c->scalar(QString::fromUtf8(k.sql));
        // Compared first and on its own, so that an empty text and a NULL cannot pass for each
        // other.
        EXPECT_EQ(v.isNull(), k.expected.isNull()) << k.sql;
        if (!k.expected.isNull()) {
            EXPECT_EQ(v, k.expected) << k.sql;
        }
    }
}

TEST(Connection, NamesSortByPinyin)
{
    test::TestDatabase t;
    auto c = t.empty();
    int id = 1;
    for (const char *name : {"张三", "阿明", "王五", "李四"})
        c->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名) VALUES (:I, :N)"),
                {{QStringLiteral("I"), id++}, {QStringLiteral("N"), QString::fromUtf8(name)}});
    QStringList order;
    // scalar gives a single value, so the order is read one row at a time with offsets 0 to 3.
    for (int i = 1; i <= 4; ++i)
        order << c->scalar(QStringLiteral("SELECT 姓名 FROM 院士 ORDER BY 姓名 COLLATE PINYIN LIMIT 1 OFFSET :O"),
                           {{QStringLiteral("O"), i - 1}})
                     .toString();
    // By pinyin the names begin with a, li, wang and zhang. Plain code point order would start
    // with 张 (U+5F20) and end with 阿 (U+963F), so the result shows that the collation is at work.
    EXPECT_EQ(order, (QStringList{QStringLiteral("阿明"), QStringLiteral("李四"), QStringLiteral("王五"),
                                  QStringLiteral("张三")}));
}

TEST(Connection, MissingParameterIsAnErrorNotANull)
{
    test::TestDatabase t;
    auto c = t.empty();
    // SQLite itself reads an unbound parameter as NULL, and ID = NULL matches no row, so without
    // the exception this DELETE would silently do nothing.
    EXPECT_THROW(c->exec(QStringLiteral("DELETE FROM 院士 WHERE ID = :ID")), DbError);
}

TEST(Connection, CopiedRowsOpenInAnotherFileOnlyWithItsPassword)
{
    test::TestDatabase t;
    auto c = t.empty();
    for (int i = 1; i <= 3; ++i)
        c->exec(QStringLiteral("INSERT INTO 候选人 (姓名, 证件号码) VALUES (:N, :Z)"),
                {{QStringLiteral("N"), QStringLiteral("候选%1").arg(i)}, {QStringLiteral("Z"), QStringLiteral("Z%1").arg(i)}});
    const QString package = t.path(QStringLiteral("package.mdb"));
    // The new rows get the IDs 1 to 3, so MIN = 1 lets 2 and 3 through, the two rows counted in
    // the package below.
    c->copyRowsToFile(QStringLiteral("SELECT * FROM 候选人 WHERE ID > :MIN"), {{QStringLiteral("MIN"), 1}}, package,
                      QStringLiteral("pkg-secret"), QStringLiteral("候选人"), QStringLiteral("候选人"));
    // Goes into the file the first copy made, so it has to give the same password.
    c->copyRowsToFile(QStringLiteral("SELECT * FROM 下发系统设置"), {}, package, QStringLiteral("pkg-secret"),
                      QStringLiteral("下发系统设置"));
    // Asks for the schema name of the attached package on the source connection; the name is
    // unknown once the package is detached.
    EXPECT_THROW(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ovra_copy_target.sqlite_master")), db::DbError)
        << "the package stays detached";

    EXPECT_EQ(openError(package, QString::fromLatin1(test::kPassword)),
              QStringLiteral("file is not a database"));
    auto p = Connection::open(package, QStringLiteral("pkg-secret"));
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人")).toInt(), 2);
    // The inserts never set 是否删除, so this value is the default the source table filled in.
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT 是否删除 FROM 候选人 WHERE ID = 2")).toString(), QStringLiteral("否"));
    // the column definitions travelled: sizes are still enforced there
    EXPECT_THROW(p->exec(QStringLiteral("UPDATE 候选人 SET 性别 = '男男'")), DbError);
    // copying into a table that exists fails and leaves it as it was
    EXPECT_THROW(c->copyRowsToFile(QStringLiteral("SELECT * FROM 候选人"), {}, package, QStringLiteral("pkg-secret"),
                                   QStringLiteral("候选人"), QStringLiteral("候选人")),
                 DbError);
    // The source holds three rows, so a count still at 2 shows that the refused copy neither added
    // to the table nor replaced it.
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人")).toInt(), 2);
}
