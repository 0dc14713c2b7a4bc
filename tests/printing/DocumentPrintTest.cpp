// The document print sequence from a template stored in the database.
#include "DocumentPrint.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::printing::DocumentPrint;
using ovra::printing::DocumentPrintJob;
using ovra::test::OfficeEnvironment;

namespace {

// Runs DocumentPrint::run() from a template row in the database to a saved .doc and looks at what
// stays on disk. SetUp() points TMPDIR at a folder of the test's own and stores a small template;
// job() describes a print whose plan fills the one placeholder. After a run the tests compare the
// result's fields with outputs(), the finished documents, and leftovers(), the stray temporary
// files. A failed run has to save nothing, end the office session and still let the next run
// succeed.
class DocumentPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(temp.isValid());
        savedTemp = qgetenv("TMPDIR");
        // Both temporary folders were created with the fixture, before this change, so out does
        // not lie inside temp and its documents never count as leftovers.
        qputenv("TMPDIR", QFile::encodeName(temp.path())); // where the template copies go
        connection = databases.empty();
        const QString source = temp.filePath(QStringLiteral("source.fodt"));
        test::writeFlatText(source, QStringLiteral("<text:p>本人 $候$姓名$ 承诺。</text:p>"
                                                   "<text:p>意见：<text:bookmark text:name=\"意见\"/></text:p>"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        connection->exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES ('承诺模板', :c)"),
                         {{QStringLiteral("c"), file.readAll()}});
        // The source lies in the folder leftovers() searches and would be counted there if it
        // stayed.
        file.remove();
        query = std::make_unique<db::RecordSet>(*connection);
    }
    void TearDown() override
    {
        // an unset TMPDIR must stay unset: an empty one leaves a later office without a temporary folder
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    }

    DocumentPrintJob job(const QString &templateName)
    {
        DocumentPrintJob j;
        j.templateName = templateName;
        j.outputBaseName = QStringLiteral("承诺书");
        j.errorCaption = QStringLiteral("打印");
        j.outputFolder = out.path();
        // The plan is a function, not a finished value; a test swaps it to make the filling fail.
        j.plan = [] {
            printing::FillPlan plan;
            plan.put(QStringLiteral("$候$姓名$"), QStringLiteral("张三"));
            return plan;
        };
        return j;
    }
    // Hidden files count too, so a hidden lock file left beside a document would show up. The list
    // comes sorted by name.
    QStringList outputs() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }
    // our temporary files lie in the work folder in TMPDIR; only its lock stays
    QStringList leftovers() const
    {
        QStringList files = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
        // Looks one level down into each ovra- folder, where a subfolder counts as a leftover as
        // well. Entries keep the folder's name, so a failure message tells where the file lies.
        for (const QString &folder : QDir(temp.path()).entryList({QStringLiteral("ovra-*")}, QDir::Dirs | QDir::Hidden))
            for (const QString &f : QDir(temp.filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot))
                if (f != QLatin1String(".lock"))
                    files << folder + QLatin1Char('/') + f;
        return files;
    }

    QByteArray savedTemp;
    // These outlive TearDown(), so TMPDIR no longer points at temp when the folder is deleted.
    QTemporaryDir out, temp;
    test::TestDatabase databases;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::RecordSet> query;
};

TEST_F(DocumentPrintTest, FillsSavesUnderAFreshNameAndCleansUp)
{
    auto &session = OfficeEnvironment::session();
    auto first = DocumentPrint::run(session, *query, job(QStringLiteral("承诺模板")));
    ASSERT_TRUE(first.ok) << first.errorText.toStdString();
    EXPECT_EQ(first.savedPath, out.filePath(QStringLiteral("承诺书.doc")));
    EXPECT_FALSE(first.shown); // no display: saved, and the caller says where

    DocumentPrintJob pledge = job(QStringLiteral("承诺模板"));
    pledge.gotoStartBeforeSave = false;
    auto second = DocumentPrint::run(session, *query, pledge);
    ASSERT_TRUE(second.ok) << second.errorText.toStdString();
    // 承诺书.doc is taken by the first print, so a 2 goes in before the extension and the earlier
    // document is not overwritten.
    EXPECT_EQ(second.savedPath, out.filePath(QStringLiteral("承诺书2.doc")));
    EXPECT_EQ(outputs(), QStringList({QStringLiteral("承诺书.doc"), QStringLiteral("承诺书2.doc")}));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    auto saved = session.openText(first.savedPath, false);
    EXPECT_TRUE(saved->plainText().startsWith(QStringLiteral("本人 张三 承诺。"))) << saved->plainText().toStdString();
    saved->close();
}

TEST_F(DocumentPrintTest, AMissingTemplateOrAFailingFillSavesNothingAndEndsTheOffice)
{
    auto &session = OfficeEnvironment::session();
    auto missing = DocumentPrint::run(session, *query, job(QStringLiteral("不存在的模板")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errorText, QStringLiteral("打印模板“不存在的模板”不存在。"));
    // Even a template that is not found ends the session, so run() must be able to start one again
    // for the prints that follow.
    EXPECT_FALSE(session.isRunning());

    DocumentPrintJob failing = job(QStringLiteral("承诺模板"));
    // 意见 exists in the template and 院士意见0 does not: the plan fits in part, and still nothing of it
    // may be saved.
    failing.plan = [] {
        printing::FillPlan plan;
        plan.put(QStringLiteral("$候$姓名$"), QStringLiteral("张三"));
        plan.after(QStringLiteral("意见"), QStringLiteral("写了一半"));
        plan.after(QStringLiteral("院士意见0"), QStringLiteral("x"));
        return plan;
    };
    auto failed = DocumentPrint::run(session, *query, failing);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.errorText.contains(QStringLiteral("院士意见0"))) << failed.errorText.toStdString();
    EXPECT_TRUE(failed.savedPath.isEmpty());
    EXPECT_FALSE(session.isRunning());
    EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    // the next print starts a fresh office
    auto next = DocumentPrint::run(session, *query, job(QStringLiteral("承诺模板")));
    EXPECT_TRUE(next.ok) << next.errorText.toStdString();
}

TEST_F(DocumentPrintTest, ATemplateThatIsNotFlatOdfIsRefusedByName)
{
    // what older installations stored: a Word or RTF template the filler cannot read
    const QByteArray formats[] = {QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'),
                                  QByteArrayLiteral("{\\rtf1\\ansi 本人 $候$姓名$ 承诺。}")};
    // Each round uses its own template name, 旧模板0 and then 旧模板1, and the message must quote that
    // one.
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("旧模板%1").arg(i);
        // The content is bound as a parameter, since the first format contains zero bytes that
        // could not stand in the SQL text.
        connection->exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES (:n, :c)"),
                         {{QStringLiteral("n"), name}, {QStringLiteral("c"), formats[i]}});
        const auto result = DocumentPrint::run(OfficeEnvironment::session(), *query, job(name));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorText, QStringLiteral("打印模板“%1”不是平面 ODF 格式的文字文档（.fodt），无法填写。").arg(name));
        // The folder is new for this test, so both rounds must find it empty.
        EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
