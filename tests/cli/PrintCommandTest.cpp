// ovra-cli print as a program: the papers of a channel, the whole document as
// one PDF, and a failing paper. Each run starts its own office.
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "PaperFixture.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ovra;

using test::CliRun;

namespace {

CliRun cli(const QStringList &arguments) { return test::runCli(arguments, 300000); }

// Gives each test a database of its own with the print templates and an empty output folder. The
// connection stays open while the program runs, so a test can add or change candidates between
// runs and the program reads them from the same file.
class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = dir.filePath(QStringLiteral("local.mdb"));
        const QString password = test::cliInstallationPassword();
        tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}, QStringLiteral(OVRA_TEMPLATES_DIR))
            .build(database, password);
        connection = db::Connection::open(database, password);
        // Works on the connection passed to it, so the connection has to exist first and outlive
        // it.
        fixture = std::make_unique<test::PaperFixture>(*connection);
        out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
    }
    // Hidden files are included so that a leftover with a leading dot shows up too. Folders are
    // not, so tests that care about them list the folder themselves.
    QStringList files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The order of these members matters on the way out: they are destroyed from the last to the
    // first, so the fixture goes before the connection and the connection before the folder that
    // holds its file.
    QTemporaryDir dir;
    QString database;
    QString out;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<test::PaperFixture> fixture;
};

// Without --pdf the program writes one .doc for each paper, five for this candidate.
TEST_F(PrintCommandTest, EachPaperOfTheChannelAsThePageNamesIt)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    CliRun run = cli({QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--id"),
                      QString::number(id), QStringLiteral("--out"), out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList expected{QStringLiteral("林清远的推荐意见.doc"), QStringLiteral("林清远的单位审核意见.doc"),
                         QStringLiteral("林清远的提名书.doc"), QStringLiteral("林清远的提名书封皮.doc"),
                         QStringLiteral("林清远的提名意见.doc")};
    // files() comes back sorted by name, so the expected names are sorted too and may be written
    // here in whatever order reads best.
    expected.sort();
    EXPECT_EQ(files(), expected);
    // A missing achievements document is no failure: it is told on standard output and the status
    // stays 0.
    EXPECT_TRUE(run.out.contains(QStringLiteral("该候选人尚未填写主要成就文档"))) << run.out.toStdString();
    // a second run numbers its documents
    run = cli({QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--id"), QString::number(id),
               QStringLiteral("--out"), out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(files().contains(QStringLiteral("林清远的提名书封皮2.doc")));
    // Five from the first run and five numbered ones from the second; nothing was overwritten.
    EXPECT_EQ(files().size(), 10);
}

// Reads the PDF back with the poppler tools pdfinfo and pdftotext, which have to be installed: if
// one cannot be started, waitForFinished returns false and the test ends there.
TEST_F(PrintCommandTest, TheWholeDocumentAsOnePdf)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 1);
    const CliRun run = cli({QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--id"),
                            QString::number(id), QStringLiteral("--pdf"), QStringLiteral("--out"), out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The full listing is compared, so a single paper or a half-made file left beside the PDF
    // would fail here.
    EXPECT_EQ(files(), QStringList{QStringLiteral("林清远的提名书.pdf")});
    QFile pdf(QDir(out).filePath(QStringLiteral("林清远的提名书.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArrayLiteral("%PDF-"));
    pdf.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf.fileName()});
    ASSERT_TRUE(info.waitForFinished(30000));
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(pages.hasMatch());
    // four papers of channel 1, each on its own pages
    EXPECT_GE(pages.captured(1).toInt(), 4);
    // The exact number depends on the layout. Four is the least that four papers on their own
    // pages can give, and 30 is a loose ceiling.
    EXPECT_LE(pages.captured(1).toInt(), 30);
    QProcess text;
    // The final "-" makes pdftotext write to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf.fileName(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // poppler puts blanks between Han characters and digits
    const QString content = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
    EXPECT_TRUE(content.contains(QStringLiteral("院士意见第3条")));
    // the papers in the order of the nomination document
    const int cover = content.indexOf(QStringLiteral("提名书"));
    const int personal = content.indexOf(QStringLiteral("一、候选人基本情况"));
    const int review = content.indexOf(QStringLiteral("同意推荐。"));
    const int academicians = content.indexOf(QStringLiteral("院士意见第1条"));
    // indexOf gives the first place of a text, or -1 if it is absent. Only the cover needs its own
    // check against 0: the others have to be larger than the one before, so a -1 among them breaks
    // the chain.
    EXPECT_TRUE(cover >= 0 && cover < personal && personal < review && review < academicians) << cover << personal << review << academicians;
    EXPECT_TRUE(content.contains(QStringLiteral("同意推荐。")));
}

// Seven academicians make the paper with their opinions fail, both when papers are written singly
// and when they are joined into one PDF.
TEST_F(PrintCommandTest, AFailingPaperEndsWithItsCaptionAndStatus2)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 1);
    fixture->setAcademicians(id, 7);
    // Both runs write to the same folder, and the first may leave papers finished before the
    // failure. The checks after the loop therefore look for particular names and not for an empty
    // folder.
    for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--pdf")}}) {
        const CliRun run = cli(QStringList{QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--id"),
                                           QString::number(id), QStringLiteral("--out"), out} +
                               extra);
        EXPECT_EQ(run.status, 2);
        // startsWith, because the caption of the failing paper has to open the message with
        // nothing before it.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("打印院士意见过程中发生错误："))) << run.err.toStdString();
    }
    EXPECT_FALSE(files().contains(QStringLiteral("林清远的提名意见.doc")));
    EXPECT_FALSE(files().contains(QStringLiteral("林清远的提名书.pdf")));
    for (const QString &f : files())
        EXPECT_FALSE(f.endsWith(QStringLiteral(".part.pdf"))) << f.toStdString();
    // An ID without a candidate ends with the same status 2, and the message repeats the number
    // asked for.
    const CliRun missing = cli({QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--id"),
                                QStringLiteral("999"), QStringLiteral("--out"), out});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("999")));
}

// Returns the text of a PDF without its blanks, so that "院士意见第 1 条" is found as "院士意见第1条". The
// result is empty if pdftotext cannot be started or does not finish within 30 seconds.
QString pdfText(const QString &path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
}

// Many candidates with one office: two of one name, one whose paper fails,
// one whose target is taken by a folder. The failures are told, the others
// are written under the single print's names.
TEST_F(PrintCommandTest, ManyCandidatesAsPdfsOneFailingNeverStopsTheOthers)
{
    // The order of these calls decides the names: the batch goes by ID, so this candidate gets the
    // plain file name and the later one of the same name gets the 2. They differ in channel, which
    // lets the text of the PDFs tell them apart.
    const qint64 first = fixture->add(QStringLiteral("林清远"), 2);
    const qint64 sevenAcademicians = fixture->add(QStringLiteral("周明"), 1);
    // Fails as second of the four, so the PDF of the candidate after it shows that the batch went
    // on.
    fixture->setAcademicians(sevenAcademicians, 7);
    const qint64 second = fixture->add(QStringLiteral("林清远"), 1);
    const qint64 blocked = fixture->add(QStringLiteral("陈静"), 2);
    // A folder under the target's name cannot be replaced by a file, which makes writing this one
    // PDF fail after its papers were made.
    ASSERT_TRUE(QDir(out).mkdir(QStringLiteral("陈静的提名书.pdf")));
    const QStringList ids{QString::number(first), QString::number(sevenAcademicians), QString::number(second),
                          QString::number(blocked)};
    // Candidates marked as deleted are not counted.
    const qint64 count = connection->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除 = '否'")).toLongLong();
    ASSERT_EQ(count, 4) << "--all is these four";

    CliRun run = cli({QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--all"),
                      QStringLiteral("--pdf"), QStringLiteral("--out"), out});
    // One failure is enough for status 2, although two PDFs were written.
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    // the folder is left as it was, the two of one name are both kept, nothing half made stays
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("林清远的提名书.pdf"), QStringLiteral("林清远的提名书2.pdf"),
                           QStringLiteral("陈静的提名书.pdf")}));
    EXPECT_TRUE(QFileInfo(QDir(out).filePath(QStringLiteral("陈静的提名书.pdf"))).isDir());
    // the second of the name is the academicians' candidate, in the order of their IDs
    EXPECT_FALSE(pdfText(QDir(out).filePath(QStringLiteral("林清远的提名书.pdf"))).contains(QStringLiteral("院士意见第1条")));
    EXPECT_TRUE(pdfText(QDir(out).filePath(QStringLiteral("林清远的提名书2.pdf"))).contains(QStringLiteral("院士意见第1条")));

    EXPECT_TRUE(run.out.startsWith(QStringLiteral("共 4 名候选人：已生成 2 份提名书 PDF，2 名未能生成。\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QDir(out).filePath(QStringLiteral("林清远的提名书2.pdf")))) << run.out.toStdString();
    // The ID stands beside the name because a name alone does not identify a candidate, as the two
    // 林清远 show.
    EXPECT_TRUE(run.err.contains(QStringLiteral("周明（ID %1）：打印院士意见过程中发生错误：").arg(sevenAcademicians)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("陈静（ID %1）：生成提名书PDF过程中发生错误：无法写入文件").arg(blocked)))
        << run.err.toStdString();
    // no progress line when standard error is not a terminal
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r')));

    // the same candidates again by --id: the files are replaced, not numbered on
    QDir(QDir(out).filePath(QStringLiteral("陈静的提名书.pdf"))).removeRecursively();
    // Mixes both ways of naming several candidates, a repeated --id and a list with a comma. The
    // failing candidate is left out and the blocking folder is gone, so three PDFs and status 0
    // are expected.
    run = cli(QStringList{QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--pdf"),
                          QStringLiteral("--out"), out, QStringLiteral("--id"), ids.at(0), QStringLiteral("--id"),
                          ids.at(2) + QLatin1Char(',') + ids.at(3)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("共 3 名候选人：已生成 3 份提名书 PDF。"))) << run.out.toStdString();
    // Still the name without a number and the one with 2: numbers tell apart candidates within a
    // batch, not one run from the next, unlike the .doc files of a single print.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("林清远的提名书.pdf"), QStringLiteral("林清远的提名书2.pdf"),
                                    QStringLiteral("陈静的提名书.pdf")}));
}

// Covers argument lists that are refused: several candidates without --pdf, once by --all and once
// by two IDs, and --all together with --id. A failing paper also gives status 2, so the "ovra-cli
// print：" prefix is what shows that the arguments were the reason.
TEST_F(PrintCommandTest, ManyCandidatesOnlyAsPdfs)
{
    for (const QStringList &arguments : {QStringList{QStringLiteral("--all")},
                                         QStringList{QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--id"), QStringLiteral("2")},
                                         QStringList{QStringLiteral("--all"), QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("--pdf")}}) {
        const CliRun run = cli(QStringList{QStringLiteral("--database"), database, QStringLiteral("print")} + arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("ovra-cli print："))) << run.err.toStdString();
    }
    EXPECT_TRUE(files().isEmpty());
}

// A declaration left empty brings a warning on standard error but no failure: the files are
// written and the status is 0.
TEST_F(PrintCommandTest, EmptyDeclarationsAreToldAndThePrintGoesOn)
{
    const qint64 gaps = fixture->add(QStringLiteral("林清远"), 2);
    const qint64 declared = fixture->add(QStringLiteral("陈静"), 2);
    for (const char *column : {"学风道德", "机关干部", "军队干部", "党政处分"})
        fixture->set(declared, QStringLiteral("候选人"), QString::fromUtf8(column), QStringLiteral("无"));
    // Two blanks count as not filled in, the same as the null value below, while "无" is an answer.
    // So the message names two of these three columns and leaves out 军队干部.
    fixture->set(gaps, QStringLiteral("候选人"), QStringLiteral("机关干部"), QStringLiteral("  "));
    fixture->set(gaps, QStringLiteral("候选人"), QStringLiteral("军队干部"), QStringLiteral("无"));
    // A null QVariant stands for SQL NULL.
    fixture->set(gaps, QStringLiteral("候选人"), QStringLiteral("党政处分"), QVariant());
    const QString told = QStringLiteral("候选人 林清远 的个人声明尚未填写：党政机关任职情况、党政处分。"
                                        "提名书中这些栏目将不勾选任何一项。");
    struct Case {
        QStringList arguments;
        QStringList written;
        // Whether the message about the empty declarations is expected; it does not affect the
        // status.
        bool warned;
    };
    const Case cases[] = {
        {{QStringLiteral("--id"), QString::number(gaps), QStringLiteral("--pdf")}, {QStringLiteral("林清远的提名书.pdf")}, true},
        {{QStringLiteral("--id"), QString::number(declared), QStringLiteral("--pdf")}, {QStringLiteral("陈静的提名书.pdf")}, false},
        {{QStringLiteral("--id"), QString::number(gaps), QStringLiteral("--id"), QString::number(declared), QStringLiteral("--pdf")},
         {QStringLiteral("林清远的提名书.pdf"), QStringLiteral("陈静的提名书.pdf")},
         true},
        {{QStringLiteral("--id"), QString::number(gaps)}, {QStringLiteral("林清远的提名书.doc")}, true},
    };
    for (const Case &c : cases) {
        // Emptied before each case, so that a file from the case before cannot pass for one
        // written now.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const CliRun run = cli(QStringList{QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--out"), out} +
                               c.arguments);
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(run.status, 0) << what << run.err.toStdString();
        // Split into lines first, so contains() looks for a line equal to the full message and not
        // for a part of one. Comparing with warned checks both its presence and its absence.
        EXPECT_EQ(run.err.split(QLatin1Char('\n')).contains(told), c.warned) << what << run.err.toStdString();
        // The candidate with complete declarations is not mentioned, even when printed together
        // with the other one.
        EXPECT_FALSE(run.err.contains(QStringLiteral("陈静"))) << what;
        for (const QString &f : c.written)
            EXPECT_TRUE(files().contains(f)) << what << f.toStdString();
    }
}

// Kills a batch midway, finds the hidden working folder it leaves behind, and checks that the next
// batch into the same output folder clears it away.
TEST_F(PrintCommandTest, AKilledBatchLeavesAHiddenFolderTheNextBatchRemoves)
{
    QStringList ids;
    for (const char *name : {"林清远", "陈静", "周明"})
        ids << QStringLiteral("--id") << QString::number(fixture->add(QString::fromUtf8(name), 2));
    // Lists the working folders afresh at each call. The Hidden filter is needed because their
    // names begin with a dot.
    const auto staging = [this] {
        return QDir(out).entryList({QStringLiteral(".ovra-pdf-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QProcess batch;
    // Started directly and not through cli(), because the test needs the process ID and has to end
    // the program while it works.
    batch.start(QStringLiteral(OVRA_CLI), QStringList{QStringLiteral("--database"), database, QStringLiteral("print"),
                                                      QStringLiteral("--pdf"), QStringLiteral("--out"), out} + ids);
    ASSERT_TRUE(batch.waitForStarted());
    // killed after its first document, while it makes the second
    QElapsedTimer waited;
    waited.start();
    // Looks every 20 milliseconds for the first finished PDF, for at most four minutes. Three
    // candidates leave work to do after it appears.
    while (!files().contains(QStringLiteral("林清远的提名书.pdf")) && batch.state() == QProcess::Running && waited.elapsed() < 240000)
        QThread::msleep(20);
    ASSERT_EQ(batch.state(), QProcess::Running) << batch.readAllStandardError().toStdString();
    ASSERT_EQ(staging().size(), 1);
    // Read before the kill, since processId() gives 0 once the process has ended.
    const qint64 pid = batch.processId();
    // On Unix this sends SIGKILL, which a program cannot catch, so it has no chance to remove its
    // folder.
    batch.kill();
    ASSERT_TRUE(batch.waitForFinished());
    // Compares the list with one made of its own first element, which holds exactly when there is
    // one entry. For an empty list, value(0) gives an empty string and the two lists differ.
    ASSERT_EQ(staging(), QStringList{staging().value(0)});
    // The name carries the process ID: for process 4321 it begins with ".ovra-pdf-4321-".
    EXPECT_TRUE(staging().value(0).startsWith(QStringLiteral(".ovra-pdf-%1-").arg(pid)));

    // a folder of the same look that is not one of ours stays
    ASSERT_TRUE(QDir(out).mkdir(QStringLiteral(".ovra-pdf-notours")));
    // ids alternates between the option and a number, so its first four entries are the first two
    // candidates, 林清远 and 陈静.
    const CliRun run = cli(QStringList{QStringLiteral("--database"), database, QStringLiteral("print"), QStringLiteral("--pdf"),
                                       QStringLiteral("--out"), out} + ids.mid(0, 4));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Gone are both the folder of the killed batch and the one this run used itself.
    EXPECT_EQ(staging(), QStringList{QStringLiteral(".ovra-pdf-notours")});
    QStringList made{QStringLiteral("林清远的提名书.pdf"), QStringLiteral("陈静的提名书.pdf")};
    made.sort();
    // The PDF of 林清远 from the killed batch was replaced, not joined by a numbered second one, and
    // no hidden file is left either.
    EXPECT_EQ(files(), made);
}

} // namespace
