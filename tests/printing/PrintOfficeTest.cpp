// The candidate list and the achievements document in the real office
// (headless). One shared office session for the documents the tests make;
// the achievements tab starts its own private office, as it does for the user.
#include "AchievementsDocument.h"
#include "Action.h"
#include "CandidateFactory.h"
#include "CandidateListPrint.h"
#include "ChineseEnvironment.h"
#include "InputGuard.h"
#include "Connection.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "GuiTestSupport.h"
#include "OfficeTestDocuments.h"
#include "PageCatalog.h"
#include "RecordSet.h"
#include "TExcelReport.h"
#include "TPageCandEdit.h"
#include "TPagePrintList.h"
#include "TTabWord.h"
#include "office/OfficeError.h"
#include "office/OfficeSession.h"
#include "office/Spreadsheet.h"
#include "office/TextDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

using namespace ovra;
using printing::AchievementsDocument;
using printing::CandidateListPrint;
using widgets::Dialogs;

namespace {

// ended by main before the program's exit: the office runtime is gone by then
std::unique_ptr<office::OfficeSession> &testSession()
{
    // Returned by reference, so that testOffice() can fill the pointer on first use and main can
    // reset it at a moment of its own choosing, before static destruction.
    static std::unique_ptr<office::OfficeSession> session;
    return session;
}

// The session is made by the first test that needs it and kept for the later ones. start() runs on
// every call, so callers get a started session without caring who was first.
office::OfficeSession &testOffice()
{
    if (!testSession())
        testSession() = std::make_unique<office::OfficeSession>(QStringLiteral("test-printing"));
    testSession()->start();
    return *testSession();
}

// A file that cannot be opened gives an empty array, which looks the same as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The outer frame is expected thick, the inside lines thin. kNone differs from kThin only in its
// first value, the one that tells whether there is a line.
const office::BorderLine kThick{true, 4};
const office::BorderLine kThin{true, 2};
const office::BorderLine kNone{false, 2};

// Each test gets a fresh environment from init(), but the output folder lives as long as the
// object. The tests therefore keep their files apart by name or subfolder.
class CandidateListOfficeTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::GuiEnvironment> env;
    QTemporaryDir out;

    // The recommending unit is derived from the name once, when the candidate is added. Renaming
    // the candidate later leaves the unit as it was, and the special category test relies on that.
    qint64 add(int seed, const QString &name)
    {
        test::CandidateFactory factory(env->data().connection());
        return factory.add(seed, {{QStringLiteral("姓名"), name},
                                  {QStringLiteral("是否删除"), QStringLiteral("否")},
                                  {QStringLiteral("推荐单位名称"), QStringLiteral("%1的推荐单位").arg(name)}});
    }

private slots:
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel(QStringLiteral("2"));
    }
    void cleanup() { env.reset(); }

    void oneRowGetsOuterLinesThreeRowsInsideLinesToo()
    {
        const qint64 c = add(11, QStringLiteral("张三"));
        const qint64 a = add(12, QStringLiteral("李四"));
        const qint64 b = add(13, QStringLiteral("王五"));
        struct Case {
            QList<qint64> marked;
            QStringList names;
        };
        // The three candidates are added and marked as 张三, 李四, 王五, but expected as 李四, 王五, 张三 (Li,
        // Wang, Zhang). The list thus follows neither the order of marking nor that of adding.
        const Case cases[] = {{{a}, {QStringLiteral("李四")}},
                              {{c, a, b}, {QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三")}}};
        for (const Case &k : cases) {
            printing::TExcelReport report(testOffice(), QString());
            // The result is the number of rows written, which the checks below use to find the end
            // of the list.
            const int r = CandidateListPrint::fill(report, *env->data().QueryTemp, 2, k.marked);
            QCOMPARE(r, int(k.names.size()));
            office::Spreadsheet &book = report.Workbook();
            for (int i = 0; i < r; ++i)
                QCOMPARE(book.cell(1, 5 + i, 1).toString(), k.names[i]);
            // Closes the list in from both sides: with three names rows 5 to 7 are filled, so
            // column 1 has to be empty in row 8 and also in row 4.
            QVERIFY(book.cell(1, 5 + r, 1).toString().isEmpty());
            QVERIFY(book.cell(1, 4, 1).toString().isEmpty());
            // The range is first row, first column, last row, last column: for three candidates
            // rows 5 to 7, columns 1 to 6.
            const office::RangeBorders got = book.borders(1, {5, 1, 4 + r, 6});
            QCOMPARE(got.left, kThick);
            QCOMPARE(got.top, kThick);
            QCOMPARE(got.bottom, kThick);
            QCOMPARE(got.right, kThick);
            QCOMPARE(got.insideHorizontal, r > 1 ? kThin : kNone);
            // A single row gets no vertical inside lines either, although it spans six columns.
            QCOMPARE(got.insideVertical, r > 1 ? kThin : kNone);
            QVERIFY(!got.diagonalDown.continuous && !got.diagonalUp.continuous);
            // The row count keeps the two files apart: list1.xls and list3.xls.
            report.SaveAs(out.filePath(QStringLiteral("list%1.xls").arg(r)));
            QVERIFY(QFile::exists(out.filePath(QStringLiteral("list%1.xls").arg(r))));
        }
    }

    void specialCategoryNamesItsFileAndShowsTheRecommendingUnit()
    {
        // Replaces the channel 2 that init() has set.
        env->setChannel(QStringLiteral("5"));
        const qint64 id = add(21, QStringLiteral("赵六"));
        const QString folder = out.filePath(QStringLiteral("special"));
        QDir().mkpath(folder);
        // The same candidate is renamed between the two passes, so the second list differs from
        // the first and an old file left in place would be noticed by its name cell.
        for (const QString &name : {QStringLiteral("赵六"), QStringLiteral("赵六六")}) {
            env->data().connection().exec(QStringLiteral("UPDATE 候选人 SET 姓名=:N WHERE ID=:ID"),
                                          {{QStringLiteral("N"), name}, {QStringLiteral("ID"), id}});
            const auto result = CandidateListPrint::make(testOffice(), *env->data().QueryTemp,
                                                         env->data().ReadSetting(QStringLiteral("遴选部门类别ID")), {id},
                                                         folder, false);
            QCOMPARE(result.savedPath, QDir(folder).filePath(QStringLiteral("提名名单特别提名小组.xls")));
            // made twice: the older list is replaced, never numbered
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("提名名单特别提名小组.xls")});
            // Opened again from disk, so the cells checked are those of the saved file and not of
            // a workbook still in memory.
            auto saved = testOffice().openSpreadsheet(result.savedPath);
            QCOMPARE(saved->cell(1, 5, 1).toString(), name);
            QCOMPARE(saved->cell(1, 5, 6).toString(), QStringLiteral("赵六的推荐单位"));
            // Closed before the next pass writes to the same path.
            saved->close();
        }
    }

    void pagePrintsTheMarkedRowsIntoTheWorkFolderName()
    {
        // No candidate is added here: row 0 of the grid has to come from the data the environment
        // brings.
        printing::TPagePrintList page(nullptr, 0);
        page.setOutputFolder(out.path());
        page.grid()->selectionModel()->select(page.grid()->model()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The selection was made in code and no event loop has run since, so the enabled state is
        // brought up to date by hand before it is checked.
        page.printAction()->evaluate();
        QVERIFY(page.printAction()->isEnabled());
        page.printAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        const QString saved = QDir(out.path()).filePath(QStringLiteral("提名名单中国科协.xls"));
        QCOMPARE(page.lastSaved(), saved);
        QVERIFY(QFile::exists(saved));
        // headless: the user is told where the list is
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information),
                 QStringList{QStringLiteral("候选人名单已保存到“%1”。").arg(QDir::toNativeSeparators(saved))});
    }
};

// The achievements tab in the candidate editor, editing in its own office.
class AchievementsOfficeTest : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the editor goes before the environment whose
    // connection it works on. cleanup() keeps the same order.
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<candidates::TPageCandEdit> editor;
    QTemporaryDir files;

    // Finds the tab by its type and not by position. The result is null when the editor has no
    // such tab, which openEditor() checks for the other helpers.
    candidates::TTabWord *tab() const
    {
        for (candidates::TBaseTab *t : editor->tabs())
            if (auto *w = qobject_cast<candidates::TTabWord *>(t))
                return w;
        return nullptr;
    }
    db::RecordSet *extra() const { return editor->dataSet(QStringLiteral("CDSExtraInfo")); }
    // Reads the editor's own record set, so it shows changes not yet saved to the database. It
    // needs an open editor.
    QByteArray recordBytes() const { return extra()->value(QStringLiteral("主要成就文档")).toByteArray(); }
    // Writes straight to the database, past any editor. Every test calls it before openEditor(),
    // so that the editor loads these bytes.
    void store(const QByteArray &bytes)
    {
        env->data().connection().exec(QStringLiteral("UPDATE 候选人补充信息 SET 主要成就文档=:B WHERE 候选人ID=1"),
                                      {{QStringLiteral("B"), bytes}});
    }
    void openEditor()
    {
        // The 1 is the candidate whose record store() fills. create() returns the base type, hence
        // the cast, and the unique_ptr takes the page over.
        editor.reset(static_cast<candidates::TPageCandEdit *>(
            shell::TBasePage::create<candidates::TPageCandEdit>(nullptr, 1)));
        // A failing QVERIFY returns only from this helper. The calling test is marked as failed
        // but goes on running.
        QVERIFY(tab());
    }
    void startEditing()
    {
        // The exact lists compared below may hold only what this start shows, so messages of
        // earlier steps are dropped first.
        Dialogs::clearShown();
        tab()->editButton()->click();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning),
                 QStringList{QStringLiteral("由于使用的office版本各有不同，为避免已编辑文档丢失，建议您事先在本地编辑好文档后，"
                                            "在这里进行复制粘贴")});
        QVERIFY(tab()->editing());
        QVERIFY(!tab()->editButton()->isEnabled());
        QVERIFY(tab()->timer()->isActive());
        QVERIFY(QFile::exists(tab()->docFile()));
        // the office names the working copy in its window and questions: the candidate's document
        QCOMPARE(QFileInfo(tab()->docFile()).fileName(),
                 editor->dataSet(QStringLiteral("CDSCandidate"))->value(QStringLiteral("姓名")).toString() +
                     QStringLiteral("的主要成就和贡献.doc"));
    }
    // the user closes the document in the office; false when it stays open
    bool userCloses()
    {
        // A refused close arrives as an exception. It is swallowed here because the answer is
        // taken from the tab's state below, not from how close() ended.
        try {
            tab()->document()->close();
        } catch (const office::OfficeError &) {
            // the tab kept it open
        }
        // Runs the event loop for a moment, so that the tab can react to the close before it is
        // asked.
        QTest::qWait(200);
        return !tab()->documentOpen();
    }
    struct Stored {
        office::TextStatistics stats;
        office::TextFormatAt format;
    };
    // Writes the bytes to a file and lets the shared test office measure them, independently of
    // the tab's own office. The file is overwritten on each call. A write error ends the program
    // through qFatal, because the QtTest checks return without a value and cannot be used in a
    // function that has one.
    Stored storedDocument(const QByteArray &bytes)
    {
        const QString path = files.filePath(QStringLiteral("stored.doc"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        // Flushes the bytes to disk before the office opens the file by its path.
        f.close();
        auto doc = testOffice().openText(path, false);
        // The format is taken where the first character that is not blank stands, to look at real
        // text and not at leading empty lines.
        Stored s{doc->statistics(), doc->formatAt(doc->plainText().trimmed().left(1))};
        doc->close();
        return s;
    }
    static void checkStandardFormat(const office::TextFormatAt &format)
    {
        QCOMPARE(format.fontNameAsian, QStringLiteral("宋体"));
        QCOMPARE(format.heightAsian, 14.0);
        QVERIFY(format.exactLineSpacing);
        // 24 × 2540 / 72 = 846.67, rounded to 847.
        QCOMPARE(format.lineHeight, 847); // 24 pt in 1/100 mm
    }

private slots:
    // The editor takes its tabs from a catalogue shared by the whole program, so it is filled once
    // before the first test and emptied after the last. Without it tab() would find nothing.
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel(QStringLiteral("2"));
    }
    void cleanup()
    {
        // The editor still uses the environment's data, so it has to go first.
        editor.reset();
        env.reset();
    }

    // Takes both limits at their edge: 3000 characters and 4 pages may close, 3001 characters or 5
    // pages may not. Blanks between the characters do not count towards the 3000.
    void closeDecisionAtTheLimits()
    {
        struct Case {
            const char *name;
            int characters, blankEvery, pages;
            bool keepOpen;
            // -1 leaves the count unchecked, for the documents that are made by pages.
            int wantCharacters;
        };
        // pages 0: a text document; otherwise an exact number of pages
        const Case cases[] = {{"c3000", 3000, 0, 0, false, 3000},
                              {"c3001", 3001, 0, 0, true, 3001},
                              {"c3000blanks", 3000, 3, 0, false, 3000},
                              {"p4", 0, 0, 4, false, -1},
                              {"p5", 0, 0, 5, true, -1}};
        for (const Case &c : cases) {
            const QString name = QString::fromLatin1(c.name);
            const QString path = c.pages ? test::makePagedDocument(testOffice(), files.path(), name, c.pages)
                                         : test::makeTextDocument(testOffice(), files.path(), name, c.characters,
                                                                  c.blankEvery);
            auto doc = testOffice().openText(path, false);
            // beforeClose() does more than decide: a document that may close is filled up to 4
            // pages on the way, and the statistics returned already include that. One that stays
            // open is not padded, so p5 still reports 5.
            const auto d = AchievementsDocument::beforeClose(*doc);
            QVERIFY2(d.keepOpen == c.keepOpen, qPrintable(QStringLiteral("%1: %2 pages, %3 characters")
                                                              .arg(name)
                                                              .arg(d.stats.pages)
                                                              .arg(d.stats.charactersNoBlanks)));
            if (c.wantCharacters >= 0)
                QCOMPARE(d.stats.charactersNoBlanks, c.wantCharacters);
            if (!c.keepOpen)
                QCOMPARE(d.stats.pages, 4); // padded
            else if (c.pages)
                QCOMPARE(d.stats.pages, 5);
            doc->close();
        }
    }

    // Follows a document of 120 characters from the record through the tab's office and back.
    // While it is edited it counts 1 page; after the close it is stored with 4 pages and still 120
    // characters, in the standard format.
    void shortDocumentIsStoredPaddedWhenItsEditingEnds()
    {
        const QByteArray original = bytesOf(test::makeTextDocument(testOffice(), files.path(), QStringLiteral("short"), 120));
        store(original);
        openEditor();
        startEditing();
        QVERIFY(tab()->document()->plainText().contains(QStringLiteral("字字字")));
        // The timer's slot is called directly, so the test need not wait for the interval.
        tab()->Timer1Timer();
        QCOMPARE(tab()->countLabel()->text(), QStringLiteral("当前字数（不含空格）：120，当前页数：1"));

        // the office shows nothing else once the document is closed (it has
        // no window of its own): the editing ends and the document is stored
        QVERIFY(userCloses());
        // The tab has to notice the end of its office by itself. The macro keeps the event loop
        // running until then, for 20 seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(tab()->editButton()->isEnabled(), 20000);
        QCOMPARE(tab()->countLabel()->text(), QStringLiteral("当前字数（不含空格）：120，当前页数：4"));
        QVERIFY(!tab()->editing());
        QVERIFY(!tab()->timer()->isActive());
        // With the editing over there is no working copy any more, and the path is cleared with
        // it.
        QVERIFY(tab()->docFile().isEmpty());
        QVERIFY(recordBytes() != original);
        const Stored s = storedDocument(recordBytes());
        QCOMPARE(s.stats.pages, 4);
        QCOMPARE(s.stats.charactersNoBlanks, 120);
        checkStandardFormat(s.format);
        // The stored document counts as an unsaved change of the candidate, so saving has to be
        // possible now.
        editor->saveAction()->evaluate();
        QVERIFY(editor->saveAction()->isEnabled());

        // cancelling the editor discards it like any other change
        editor->ActionCancelExecute();
        QCOMPARE(recordBytes(), original);
    }

    void overTheLimitStaysOpenAndLeavingWithoutStoringDiscards()
    {
        const QByteArray original =
            bytesOf(test::makeTextDocument(testOffice(), files.path(), QStringLiteral("long"), 3001, 4));
        store(original);
        openEditor();
        startEditing();
        // Kept now because docFile() is emptied when the editing ends, and the file's removal is
        // checked after that.
        const QString working = tab()->docFile();
        QVERIFY(!userCloses());
        QTRY_COMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).size(), 1);
        // The number of pages depends on the layout, so it is taken from the tab. The check that
        // follows holds it to 1 to 4, which shows that the 3001st character alone caused the
        // refusal.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).first(),
                 QStringLiteral("主要成就与贡献不得超过4页3000字，您已经写了%1页3001字，系统无法保存，请您继续修改。")
                     .arg(tab()->PageCount));
        QVERIFY(tab()->PageCount >= 1 && tab()->PageCount <= 4);

        // leaving the editor asks; Cancel stays, No ends the office and keeps the record
        Dialogs::clearShown();
        // No choice is queued, so the question ends as Cancel and the editor may not close.
        QVERIFY(!editor->CloseQuery());
        QVERIFY(tab()->editing());
        Dialogs::queueChoice(Dialogs::Answer::No);
        QVERIFY(editor->CloseQuery());
        // One question for each of the two CloseQuery() calls, and no other.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question),
                 QStringList(2, QStringLiteral("“主要成就和贡献”文档正在编辑中，要结束编辑并保存到候选人信息中吗？")));
        QVERIFY(!tab()->editing());
        QVERIFY(!QFile::exists(working));
        QCOMPARE(recordBytes(), original);
    }

    // the office ends from outside (killed, crashed) while the document is
    // open: what was last saved reaches the record and the user is told
    void anOfficeGoneWhileEditingKeepsTheLastSaveAndSaysSo()
    {
        const QByteArray original = bytesOf(test::makeTextDocument(testOffice(), files.path(), QStringLiteral("gone"), 50));
        store(original);
        openEditor();
        startEditing();
        // A change to save: without it the working copy might equal the original and prove nothing
        // about which state is kept.
        tab()->document()->appendEmptyLine();
        tab()->Timer1Timer(); // the periodic save
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        QFile copy(tab()->docFile());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray saved = copy.readAll();
        copy.close();
        QVERIFY(saved != original);
        // Read before the office is killed, while the working copy is certain to be there. The
        // message later names this time to the second.
        const QString savedAt = QFileInfo(tab()->docFile()).lastModified().toString(QStringLiteral("HH:mm:ss"));

        const qint64 group = tab()->session()->processId();
        // Needed before the kill: a group of 0 would send the signal to the test's own process
        // group.
        QVERIFY(group > 0);
        // The negative number addresses the whole process group, so helper processes of the office
        // end too. SIGKILL cannot be caught, which leaves the office no chance to save or say
        // goodbye.
        QCOMPARE(::kill(-pid_t(group), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(tab()->editButton()->isEnabled(), 20000);
        QVERIFY(!tab()->editing());
        QVERIFY(!tab()->timer()->isActive());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error),
                 QStringList{QStringLiteral("办公软件意外退出，“主要成就和贡献”文档没有正常关闭。\n"
                                            "已把文档最后一次保存（%1）时的内容存入候选人信息，此后的修改没有保存下来。"
                                            "请再次编辑文档检查内容，然后保存候选人信息。")
                                 .arg(savedAt)});
        // Byte for byte the last periodic save: with the office gone nothing could pad the
        // document to 4 pages.
        QCOMPARE(recordBytes(), saved);
        editor->saveAction()->evaluate();
        QVERIFY(editor->saveAction()->isEnabled());
        // the editing can start again, in a fresh office
        startEditing();
        Dialogs::queueChoice(Dialogs::Answer::No);
        // Asks the tab and not the editor. The record still holds the unsaved bytes of the crash,
        // so the editor would have a question of its own.
        QVERIFY(tab()->CloseQuery());
        QCOMPARE(recordBytes(), saved);
    }

    void clearingThenEditingStartsFromTheTemplateAndYesStoresIt()
    {
        // Gives the record a document, so that there is something to clear.
        store(bytesOf(test::makeTextDocument(testOffice(), files.path(), QStringLiteral("old"), 10)));
        openEditor();
        // Answers the question that the clear button asks. It has to be queued before the click,
        // because the dialog is answered during it.
        Dialogs::queueAnswer(true);
        tab()->clearButton()->click();
        QVERIFY(recordBytes().isEmpty());
        startEditing();
        // leaving with Yes: closed within the limits, padded and stored
        Dialogs::queueChoice(Dialogs::Answer::Yes);
        // Yes takes the whole way within this one call: the document is closed, padded and stored
        // by the time it returns, so no waiting follows.
        QVERIFY(tab()->CloseQuery());
        QVERIFY(!tab()->editing());
        QVERIFY(tab()->editButton()->isEnabled());
        QVERIFY(!recordBytes().isEmpty());
        // The record was empty when the editing began, so the text and format measured here come
        // from the template.
        const Stored s = storedDocument(recordBytes());
        QCOMPARE(s.stats.pages, 4);
        checkStandardFormat(s.format);
        // then the editor asks about the unsaved candidate as always
        Dialogs::queueAnswer(true);
        QVERIFY(editor->CloseQuery());
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Set before the first session starts, since an office process inherits the environment as it
    // is at its start.
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    // before QtTest's crash handler takes the signal: see OfficeGuiMain
    signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    // The tests close windows again and again. With the default, closing the last one would ask
    // the application to quit and disturb the event loops of later tests.
    app.setQuitOnLastWindowClosed(false);
    widgets::ChineseEnvironment::install(app);
    widgets::InputGuard::install(app);
    int failures = 0;
    CandidateListOfficeTest list;
    // The second class runs even if the first one fails, and the failures of both are added up.
    failures += QTest::qExec(&list, argc, argv);
    AchievementsOfficeTest achievements;
    failures += QTest::qExec(&achievements, argc, argv);
    testSession().reset();
    // Reduced to 0 or 1 because an exit status keeps only its low 8 bits: 256 failures returned as
    // they are would read as success.
    return failures == 0 ? 0 : 1;
}

#include "PrintOfficeTest.moc"
