/*
 * Drives the candidate editor page the way a user would, through its actions, fields and data
 * sets, then checks the result in the database, in the recorded dialogs and in the changes still
 * pending. Two small tabs are registered in the static EditorTabCatalog before the first page
 * opens, and the page builds its tabs from there. Before each test a new environment is made,
 * three school rows are inserted and the page is opened on candidate 1, in that order, because the
 * page reads its sets as it opens. An edit passes through three stages: set on a field, posted to
 * its RecordSet as a pending change, and written to the database by the save action. Many checks
 * depend on which stage a value has reached.
 */
#include "Abort.h"
#include "Action.h"
#include "Connection.h"
#include "DBComboBox.h"
#include "DBLookupComboBox.h"
#include "DBDateEdit.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBPopupEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "Field.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "CandidateRecord.h"
#include "TPageCandEdit.h"
#include "TPopUpMonthEdit.h"

#include <QDate>
#include <QFrame>
#include <QScreen>
#include <QPushButton>
#include <QSpinBox>
#include "PageControl.h"
#include "PopupPlacement.h"
#include <QTest>

using namespace ovra;
using candidates::CandidateRecord;
using candidates::TBaseTab;
using candidates::TPageCandEdit;
using widgets::Dialogs;

namespace {

// Small tabs that exercise the framework the real tabs stand in.
class SchoolTestTab : public TBaseTab {
public:
    SchoolTestTab(QWidget *owner, const QList<db::RecordSet *> &sets) : TBaseTab(owner)
    {
        // Starts without a set. bindDataSets finds one by name, so DSSchoolRecord ends up on
        // CDSSchoolRecord.
        auto *ds = new widgets::DataSource(nullptr, this);
        ds->setObjectName(QStringLiteral("DSSchoolRecord"));
        // A source that already has a set. No CDSSubject1 is among the page's sets, so binding
        // must leave this one in place.
        own = new db::RecordSet(shell::TGlobalData::instance()->connection(), this);
        own->setObjectName(QStringLiteral("QuerySubject1"));
        subject = new widgets::DataSource(own, this);
        subject->setObjectName(QStringLiteral("DSSubject1"));
        school = new widgets::DBTextEdit(this);
        school->bind(ds, QStringLiteral("学校"));
        start = new widgets::DBPopupEdit(this);
        start->bind(ds, QStringLiteral("开始年月"));
        end = new widgets::DBPopupEdit(this);
        // Set here and not on start. monthFieldsAndUntilNow expects the picker to offer 至今 for
        // this field and to hide it for the other.
        end->setProperty("tag", 1);
        end->bind(ds, QStringLiteral("结束年月"));
        for (auto *f : {start, end})
            f->setOnPopup([this](widgets::DBPopupEdit *field) { MonthPopupEditPropertiesPopup(field); });
        years = new widgets::DBComboBox(this);
        // Stays at index 0. The years are added after it, the current one first and 1949 last.
        years->addItem(QStringLiteral("（不详）"));
        years->setProperty("tag", 1);
        keyList = new widgets::DBLookupComboBox(this);
        keyList->setProperty("tag", 1); // left out of ValueModified; never a year list
        // Has to follow the creation and naming of the sources, since it finds them by object
        // name.
        bindDataSets(sets);
        FTabCaption = QStringLiteral("主要学历");
        // Read only after bindDataSets, because until then the source holds a null set.
        FTabDataSet = ds->dataSet();
        // Append is switched off once the set has this many rows. The three rows from init leave
        // room for one more.
        FMaxRecord = 4;
    }
    widgets::DataSource *subject;
    db::RecordSet *own;
    widgets::DBTextEdit *school;
    widgets::DBPopupEdit *start;
    widgets::DBPopupEdit *end;
    widgets::DBComboBox *years;
    widgets::DBLookupComboBox *keyList;
};

// A second page tab, with one memo on the extra-information set. It also gives
// aFailingPostStopsTheSaveOnItsTabAndField a tab to start from other than the one that fails.
class OpinionTestTab : public TBaseTab {
public:
    OpinionTestTab(QWidget *owner, const QList<db::RecordSet *> &sets) : TBaseTab(owner)
    {
        auto *ds = new widgets::DataSource(nullptr, this);
        ds->setObjectName(QStringLiteral("DSExtraInfo"));
        opinion = new widgets::DBMemo(this);
        opinion->setMaxLength(600);
        opinion->bind(ds, QStringLiteral("单位审核意见"));
        bindDataSets(sets);
        FTabCaption = QStringLiteral("单位意见");
    }
    widgets::DBMemo *opinion;
};

// Two data sources meant to bind, one misnamed, and one with a list of its own.
class BindingTestTab : public TBaseTab {
public:
    // Takes no owner, because the test keeps the tab on the stack and it goes at the end of that
    // scope. Its sources and its own set are children of the tab and go with it.
    BindingTestTab(const QList<db::RecordSet *> &sets) : TBaseTab(nullptr)
    {
        for (const char *name : {"DSCandidate", "DSCandidat"})
            (new widgets::DataSource(nullptr, this))->setObjectName(QString::fromLatin1(name));
        // No offered set matches DSSubject1, yet it must not be reported as unbound, because it
        // already has a set. Only DSCandidat is expected in the list.
        auto *own = new db::RecordSet(shell::TGlobalData::instance()->connection(), this);
        (new widgets::DataSource(own, this))->setObjectName(QStringLiteral("DSSubject1"));
        bindDataSets(sets);
    }
};

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it,
// so no test depends on rows or edits left by another. The private helpers above the slots are not
// run as tests.
class EditorTest : public QObject {
    Q_OBJECT
private:
    // Declared before editor so that it outlives it: members are destroyed in reverse order, which
    // is also the order cleanup uses.
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<TPageCandEdit> editor;

    // Replaces the page with one opened on the given candidate; id 0 gives a page whose sets are
    // all empty. The new page is built before reset deletes the old one, so both exist for a
    // moment. Pointers to sets or tabs taken earlier are dangling afterwards and must be fetched
    // again.
    void openEditor(int id)
    {
        editor.reset(static_cast<TPageCandEdit *>(shell::TBasePage::create<TPageCandEdit>(nullptr, id)));
    }
    db::RecordSet *set(const char *name) { return editor->dataSet(QString::fromLatin1(name)); }
    // The cast is unchecked and relies on initTestCase registering the school tab first.
    SchoolTestTab *schoolTab() { return static_cast<SchoolTestTab *>(editor->tabs()[0]); }
    // Asks the database and not the page's sets, so a posted but unsaved edit does not show up
    // here.
    QVariant scalar(const QString &sql) { return env->data().connection().scalar(sql); }
    // Evaluates the action first, since its enabled flag otherwise dates from the last update and
    // may not reflect an edit made just before.
    bool saveEnabled()
    {
        editor->saveAction()->evaluate();
        return editor->saveAction()->isEnabled();
    }
    // Calls edit() only from Browse, so a row already being edited or inserted takes further
    // values in the same state. Nothing is posted; the caller posts, or leaves that to the save.
    void edit(db::RecordSet *rs, const char *column, const QVariant &value)
    {
        if (rs->state() == db::DataSetState::Browse)
            rs->edit();
        rs->setValue(QString::fromUtf8(column), value);
    }

private slots:
    void initTestCase()
    {
        // The catalog is static and may hold tabs from elsewhere in the process. Clearing it makes
        // the page have exactly these two, in this order, which the tab indexes 0 and 1 in the
        // tests rely on.
        candidates::EditorTabCatalog::clear();
        candidates::EditorTabCatalog::add([](QWidget *o, const QList<db::RecordSet *> &s) { return new SchoolTestTab(o, s); });
        candidates::EditorTabCatalog::add([](QWidget *o, const QList<db::RecordSet *> &s) { return new OpinionTestTab(o, s); });
    }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }
    void init()
    {
        // The environment comes first because everything below uses its database, and the page
        // comes last so that it loads the three rows inserted here.
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel("1");
        for (int i = 1; i <= 3; ++i)
            env->data().connection().exec("INSERT INTO 候选人主要学历 (候选人ID, 序号, 学校, 增选年度) VALUES (1, :N, :S, '2027')",
                                          {{"N", i}, {"S", QStringLiteral("学校%1").arg(i)}});
        // The list of shown dialogs is static and would carry over from the previous test,
        // upsetting checks that expect an exact number of messages.
        Dialogs::clearShown();
        openEditor(1);
    }
    void cleanup()
    {
        editor.reset();
        env.reset();
    }

    void tabsBindByNameAndGetYearLists()
    {
        QCOMPARE(editor->pageControl()->count(), 2);
        QCOMPARE(editor->pageControl()->tabText(0), QStringLiteral("主要学历"));
        SchoolTestTab *tab = schoolTab();
        QCOMPARE(tab->TabDataSet(), set("CDSSchoolRecord"));
        QCOMPARE(tab->subject->dataSet(), tab->own); // no CDSSubject1: keeps its own
        const int thisYear = QDate::currentDate().year();
        // The fixed first entry plus every year from 1949 to now, both ends included. In 2025 that
        // is 1 + 2025 - 1949 + 1 = 78.
        QCOMPARE(tab->years->count(), 1 + thisYear - 1949 + 1);
        QCOMPARE(tab->years->itemText(1), QString::number(thisYear));
        QCOMPARE(tab->years->itemText(tab->years->count() - 1), QStringLiteral("1949"));
        QCOMPARE(tab->keyList->count(), 0);
        QVERIFY(!saveEnabled());
        QCOMPARE(set("CDSSchoolRecord")->recordCount(), 3);
        QCOMPARE(tab->school->text(), QStringLiteral("学校1"));
        for (TBaseTab *t : editor->tabs())
            QCOMPARE(t->unboundDataSources(), QStringList());
        // Copies only the pointers into the list type the tab constructor takes; the sets still
        // belong to the page.
        const QList<db::RecordSet *> sets(editor->dataSets().begin(), editor->dataSets().end());
        BindingTestTab misnamed(sets);
        QCOMPARE(misnamed.unboundDataSources(), QStringList{"DSCandidat"});
    }

    void theGridFollowsTheSetBackWhenTheMoveFails()
    {
        db::RecordSet *s = set("CDSSchoolRecord");
        widgets::DBGrid grid;
        grid.setSource(s, {widgets::GridColumn::plain(QStringLiteral("学校"))});
        grid.show();
        schoolTab()->BaseActionAppend->execute(); // a new row without its required 学校
        QCOMPARE(s->currentIndex(), 3);
        // Clicking the first row asks the set to leave the unfinished one, which means posting it.
        // 学校 is empty, so the post fails with a single error and the set stays at index 3. The
        // grid has already reacted to the click and must move its own current row and selection
        // back.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
        QCoreApplication::processEvents();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).size(), 1);
        QCOMPARE(s->currentIndex(), 3);
        QCOMPARE(grid.currentIndex().row(), 3);
        QCOMPARE(grid.selectedRowIndexes(), QList<int>{3});
    }

    void closingTheMainWindowAsksTheEditorFirst()
    {
        shell::TFormMain main;
        main.show();
        main.NewPage(QStringLiteral("编辑候选人"), 1, false);
        // Objects passed to deleteLater normally wait for an event loop, and none is running here.
        // This deletes them now, before the current page is fetched.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *page = static_cast<TPageCandEdit *>(main.currentPage());
        QTest::keyClicks(page->nameEdit(), "X");
        // Answers are queued before close(), because the question is asked and answered inside
        // that call. No keeps the window open, Yes lets it close.
        Dialogs::queueAnswer(false);
        main.close();
        QVERIFY(main.isVisible());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"候选人信息尚未保存，要继续吗？"});
        Dialogs::queueAnswer(true);
        main.close();
        QVERIFY(!main.isVisible());
    }

    void popUpsStayOnTheScreenOfTheirEditor()
    {
        using widgets::PopupPlacement;
        const QRect screen(0, 0, 1280, 1024);
        const QSize calendar(320, 240);
        // below, left-aligned, when it fits; moved left at the right edge; above at the bottom
        QCOMPARE(PopupPlacement::place(QRect(100, 100, 150, 24), calendar, screen).topLeft(), QPoint(100, 124));
        // Left-aligned it would reach 1100 + 320 = 1420, past the edge at 1280, so it moves to
        // 1280 - 320 = 960.
        QCOMPARE(PopupPlacement::place(QRect(1100, 100, 150, 24), calendar, screen).topLeft(), QPoint(960, 124));
        // Below the field it would end at 990 + 24 + 240 = 1254, past 1024, so it goes above: 990
        // - 240 = 750.
        QCOMPARE(PopupPlacement::place(QRect(100, 990, 150, 24), calendar, screen).topLeft(), QPoint(100, 750));
        // This screen runs from x = 1280 to 2304, so the left edge becomes 2304 - 320 = 1984.
        // Below would end at 1004, past 768, so the top is 740 - 240 = 500.
        QCOMPARE(PopupPlacement::place(QRect(2200, 740, 80, 24), calendar, QRect(1280, 0, 1024, 768)).topLeft(),
                 QPoint(1984, 500)); // a second screen's own edges

        // Never handed to the month field: the popup handler finds the existing picker by itself,
        // so one has to be alive before the field opens.
        candidates::TPopUpMonthEdit picker;
        QWidget window;
        auto *date = new widgets::DBDateEdit(&window);
        date->setGeometry(0, 0, 150, 24);
        const QRect area = window.screen()->availableGeometry();
        // Puts the small window in the bottom right corner, with no room for a calendar below or
        // to the right, so both popups have to be moved to fit.
        window.setGeometry(area.right() - 160, area.bottom() - 40, 160, 30);
        window.show();
        date->showPopup();
        QVERIFY2(area.contains(date->popup()->frameGeometry()),
                 qPrintable(QStringLiteral("calendar at %1,%2 %3x%4 off the screen")
                                .arg(date->popup()->x()).arg(date->popup()->y())
                                .arg(date->popup()->width()).arg(date->popup()->height())));
        date->popup()->hide();
        auto *month = new widgets::DBPopupEdit(&window);
        month->setGeometry(0, 0, 150, 24);
        // This field belongs to no tab, so it borrows the school tab's handler.
        month->setOnPopup([this](widgets::DBPopupEdit *f) { schoolTab()->MonthPopupEditPropertiesPopup(f); });
        month->show();
        month->showPopup();
        QVERIFY2(area.contains(month->popup()->frameGeometry()), "month picker off the screen");
        // Gives the picker back while both are alive. window is destroyed before picker and
        // deletes its children, so a picker still inside the popup would be deleted with them.
        month->closePopup();
    }

    void addingASchoolStampsTheCandidateInTheSameSave()
    {
        const QString before = scalar("SELECT 候选人信息条形码 FROM 候选人 WHERE ID=1").toString();
        SchoolTestTab *tab = schoolTab();
        tab->BaseActionAppend->execute();
        db::RecordSet *school = set("CDSSchoolRecord");
        // The next number after the three rows from init. This and the values below are filled in
        // by the append itself, before anything is typed.
        QCOMPARE(school->field("序号").asInteger(), 4);
        QCOMPARE(school->field("候选人ID").asInteger(), 1);
        QCOMPARE(school->field("国家ID").asInteger(), 1);
        QCOMPARE(school->field("候选人UUID").asString(), set("CDSCandidate")->field("候选人UUID").asString());
        QVERIFY(!school->field("创建时间").isNull());
        school->setValue(QStringLiteral("学校"), QStringLiteral("新学校"));
        school->post();
        editor->saveAction()->execute();
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
        QCOMPARE(scalar("SELECT 序号 FROM 候选人主要学历 WHERE 学校='新学校'").toInt(), 4);
        const QString stamp = scalar("SELECT 候选人信息条形码 FROM 候选人 WHERE ID=1").toString();
        QVERIFY(stamp != before);
        // Two characters for the kind and 17 digits for date and time down to the millisecond, as
        // in 1@20190315093005123.
        QCOMPARE(stamp.size(), 19);
        QVERIFY(stamp.startsWith(QStringLiteral("1@") + QDate::currentDate().toString("yyyyMMdd")));
        QVERIFY(!saveEnabled());
        // The save reads the set again, so the new row has to be looked up before its key is
        // checked.
        QVERIFY(school->locate("学校", QStringLiteral("新学校")));
        QVERIFY(school->field("ID").asInteger() > 0); // re-read: the key the database gave
    }

    void aNameChangeAloneKeepsTheBarcode()
    {
        // Writes a known barcode past the page and then reopens it, so the page loads that value
        // and any new stamp would be noticed.
        env->data().connection().exec("UPDATE 候选人 SET 候选人信息条形码='1@20190315093005123' WHERE ID=1");
        openEditor(1);
        editor->nameEdit()->setFocus();
        editor->nameEdit()->setText(QString());
        // Typed key by key so that the field's own input handling runs. The space is dropped, and
        // LinQing remains.
        QTest::keyClicks(editor->nameEdit(), "Lin Qing");
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("LinQing"));
        QVERIFY(saveEnabled());
        editor->saveAction()->execute();
        QCOMPARE(scalar("SELECT 姓名 || '/' || 候选人信息条形码 FROM 候选人 WHERE ID=1").toString(),
                 QStringLiteral("LinQing/1@20190315093005123"));
    }

    void opinionChangesStampTheirOwnKinds()
    {
        db::RecordSet *extra = set("CDSExtraInfo");
        // Each opinion column with the barcode column it stamps. The last name cannot be formed by
        // adding 条形码 to the opinion's name, so the pairs are written out. kinds runs parallel by
        // index, and two opinions share 3@.
        const std::pair<const char *, const char *> cases[] = {{"单位审核意见", "单位审核意见条形码"},
                                                               {"推荐单位意见", "推荐单位意见条形码"},
                                                               {"提名院士意见", "提名院士意见条形码"},
                                                               {"遴选部门意见", "遴选意见条形码"}};
        const char *kinds[] = {"2@", "3@", "3@", "4@"};
        for (int i = 0; i < 4; ++i) {
            edit(extra, cases[i].first, QStringLiteral("同意推荐"));
            QVERIFY2(extra->field(QString::fromUtf8(cases[i].second)).asString().startsWith(kinds[i]), cases[i].second);
        }
        // Opinions stamp only their own row. The document edited next counts as candidate
        // information, so it stamps the candidate's row instead.
        QVERIFY(set("CDSCandidate")->changeCount() == 0);
        edit(extra, "主要成就文档", QByteArray("doc bytes"));
        QVERIFY(set("CDSCandidate")->changeCount() == 1); // stamped and posted at once
        QVERIFY(set("CDSCandidate")->field("候选人信息条形码").asString().startsWith("1@"));
        QVERIFY(saveEnabled());
        // The extra-information row was never posted here. The save has to post the open edit
        // itself for the two reads below to find the values.
        editor->saveAction()->execute();
        QVERIFY(scalar("SELECT 遴选意见条形码 FROM 候选人补充信息 WHERE 候选人ID=1").toString().startsWith("4@"));
        QCOMPARE(scalar("SELECT 主要成就文档 FROM 候选人补充信息 WHERE 候选人ID=1").toByteArray(), QByteArray("doc bytes"));
    }

    void duplicateNumberStopsTheSaveButNotItsOwn()
    {
        db::RecordSet *c = set("CDSCandidate");
        edit(c, "专业专长", QStringLiteral("隧道工程"));
        c->post();
        editor->saveAction()->execute(); // its own number does not count
        QCOMPARE(scalar("SELECT 专业专长 FROM 候选人 WHERE ID=1").toString(), QStringLiteral("隧道工程"));
        edit(c, "证件号码", QStringLiteral("32010219700815562x"));
        // The post goes through, as the number is compared with other candidates only at the save.
        // The save then stops: the database keeps the old number and the edit stays pending.
        c->post();
        editor->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error),
                 QStringList{"身份证件号 32010219700815562x 已存在，无法保存信息！"});
        QCOMPARE(scalar("SELECT 证件号码 FROM 候选人 WHERE ID=1").toString(), QStringLiteral("110101196503071234"));
        QCOMPARE(c->changeCount(), 1); // every edit still pending
    }

    void subjectComesFromTheMostSpecificLevelAndWarningsDoNotStop()
    {
        db::RecordSet *c = set("CDSCandidate");
        // Both levels are filled, and the second-level subject is the more specific, so 学科ID
        // becomes 12 and not 11. With both cleared further down, it becomes null.
        edit(c, "一级学科ID", 11);
        edit(c, "二级学科ID", 12);
        edit(c, "学风道德", QString(""));
        c->post();
        editor->saveAction()->execute();
        QCOMPARE(scalar("SELECT 学科ID FROM 候选人 WHERE ID=1").toInt(), 12);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).size(), 1); // the declaration warning, saved anyway
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).first().startsWith(QStringLiteral("无此类情况的")));
        // Drops the first save's warning, so the last check sees only what the second save shows.
        Dialogs::clearShown();
        edit(c, "一级学科ID", QVariant());
        edit(c, "二级学科ID", QVariant());
        edit(c, "学风道德", QVariant());
        c->post();
        editor->saveAction()->execute();
        QVERIFY(scalar("SELECT 学科ID FROM 候选人 WHERE ID=1").isNull());
        QVERIFY(Dialogs::shown().empty()); // no value is not the empty text
    }

    void anAcademicianRowNeedsItsAcademician()
    {
        db::RecordSet *a = set("CDSAcadList");
        a->append();
        a->setValue(QStringLiteral("提名院士意见"), QStringLiteral("推荐"));
        // The post reports the problem itself and then throws Abort to stop the caller. The row
        // stays in Insert, so the academician can be filled in and the same row posted again.
        QVERIFY_THROWS_EXCEPTION(db::Abort, a->post());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"请选择提名院士！"});
        QCOMPARE(a->state(), db::DataSetState::Insert);
        a->setValue(QStringLiteral("提名院士ID"), 3);
        a->post();
        // A new row gets a provisional key in this range when posted, before the database has seen
        // it.
        const qlonglong temporary = a->field("ID").asInteger();
        QVERIFY(temporary >= 1 && temporary <= 10000000);
        QVERIFY(!a->field("提名院士姓名").asString().isEmpty()); // looked up in the academicians
        editor->saveAction()->execute();
        QCOMPARE(scalar("SELECT COUNT(*) FROM 候选人提名院士 WHERE 候选人ID=1 AND 提名院士ID=3").toInt(), 1);
    }

    void aFailingWriteShowsTheEngineTextAndWritesNothing()
    {
        // A valid change in another set, made so the test can tell that the whole save is undone
        // and not just the failing row.
        edit(set("CDSCandidate"), "专业专长", QStringLiteral("先写的"));
        set("CDSCandidate")->post();
        db::RecordSet *prize = set("CDSPrize");
        prize->append();
        prize->setValue(QStringLiteral("获奖年份"), QStringLiteral("2020"));
        // One character over the limit of 50. The post accepts it; the database refuses it during
        // the save.
        prize->setValue(QStringLiteral("奖项名称"), QString(51, QChar(0x5956))); // longer than its column
        prize->post();
        editor->saveAction()->execute();
        const QStringList shown = Dialogs::shownTexts(Dialogs::Kind::Error);
        QCOMPARE(shown.size(), 1);
        // the column and its limit in Chinese, the engine's text below
        QVERIFY2(shown.first().startsWith(QStringLiteral("“奖项名称”（候选人科技奖项）最多只能填写 50 个字符")) &&
                     shown.first().section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("CHECK constraint failed")),
                 qPrintable(shown.first()));
        QVERIFY(scalar("SELECT 专业专长 FROM 候选人 WHERE ID=1").isNull()); // nothing of this save written
        QCOMPARE(prize->changeCount(), 1);
        QCOMPARE(set("CDSCandidate")->changeCount(), 1);
        QVERIFY(saveEnabled());
    }

    void aFailingPostStopsTheSaveOnItsTabAndField()
    {
        editor->show();
        // hasFocus() is true only in an active window, so the focus check further down needs the
        // page shown and activated first.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        // Starts on the other tab, so that ending on index 0 shows that the failed save switched
        // tabs.
        editor->pageControl()->setCurrentIndex(1);
        db::RecordSet *school = set("CDSSchoolRecord");
        schoolTab()->BaseActionAppend->execute(); // no 学校 yet
        edit(set("CDSCandidate"), "专业专长", QStringLiteral("等学校"));
        set("CDSCandidate")->post();
        editor->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"请检查字段 '学校' 是否填写完整"});
        QCOMPARE(school->state(), db::DataSetState::Insert);
        QVERIFY(scalar("SELECT 专业专长 FROM 候选人 WHERE ID=1").isNull()); // the other sets wait too
        QCOMPARE(set("CDSCandidate")->changeCount(), 1);
        QCOMPARE(editor->pageControl()->currentIndex(), 0);
        QVERIFY(schoolTab()->school->hasFocus());
        // The ID suffix is cut from the column name, so the user reads 提名院士 and not 提名院士ID.
        QCOMPARE(CandidateRecord::translatePostError("Field '提名院士ID' must have a value"),
                 QStringLiteral("请检查字段 '提名院士' 是否填写完整"));

        Dialogs::clearShown();
        // The same row is still in Insert. Filling the missing field is enough, since the next
        // save posts it along with the candidate's waiting change.
        school->setValue(QStringLiteral("学校"), QStringLiteral("补上的"));
        editor->saveAction()->execute();
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(scalar("SELECT 专业专长 FROM 候选人 WHERE ID=1").toString(), QStringLiteral("等学校"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM 候选人主要学历 WHERE 学校='补上的'").toInt(), 1);
        QVERIFY(!saveEnabled());
    }

    void cancelRestoresEveryListAndTheCloseQuestion()
    {
        SchoolTestTab *tab = schoolTab();
        tab->BaseActionAppend->execute();
        set("CDSSchoolRecord")->setValue(QStringLiteral("学校"), QStringLiteral("临时"));
        set("CDSSchoolRecord")->post();
        QVERIFY(saveEnabled());
        Dialogs::queueAnswer(false);
        QVERIFY(!editor->CloseQuery());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"候选人信息尚未保存，要继续吗？"});
        QCOMPARE(set("CDSSchoolRecord")->recordCount(), 4); // No keeps every change
        // Cancel also drops the appended row, although it was already posted, because posting only
        // makes it a pending change.
        editor->cancelAction()->execute();
        QCOMPARE(set("CDSSchoolRecord")->recordCount(), 3);
        QVERIFY(!saveEnabled());
        QVERIFY(editor->CloseQuery()); // nothing to lose: no question
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question).size(), 1);
    }

    void listCommandsRenumberAndWaitForTheSave()
    {
        SchoolTestTab *tab = schoolTab();
        db::RecordSet *s = set("CDSSchoolRecord");
        // Lists the rows in the set's order as name#number, for example 学校1#1. It reads by index
        // and so leaves the current row alone.
        auto order = [s] {
            QStringList names;
            for (int i = 0; i < s->recordCount(); ++i)
                names << s->valueAt(i, s->columnIndex("学校")).toString() + "#" +
                             s->valueAt(i, s->columnIndex("序号")).toString();
            return names;
        };
        // Enabled flags change only when the actions are updated, so each check after a move, an
        // edit or a save is preceded by an update.
        widgets::Action::updateAll();
        s->first();
        QVERIFY(!tab->BaseActionMoveUp->isEnabled());
        QVERIFY(tab->BaseActionMoveDown->isEnabled());
        s->last();
        widgets::Action::updateAll();
        QVERIFY(!tab->BaseActionMoveDown->isEnabled());
        // 学校3 is last and trades places and numbers with 学校2. Only the set changes; the database
        // follows at the save.
        tab->BaseActionMoveUp->execute();
        QCOMPARE(order(), (QStringList{"学校1#1", "学校3#2", "学校2#3"}));
        QCOMPARE(s->field("学校").asString(), QStringLiteral("学校3")); // the moved row stays current
        widgets::Action::updateAll();
        for (auto *a : {tab->BaseActionDelete, tab->BaseActionMoveUp, tab->BaseActionMoveDown})
            QVERIFY(!a->isEnabled()); // one reordering per save
        QVERIFY(tab->BaseActionAppend->isEnabled()); // a new row may still be typed
        editor->saveAction()->execute();
        widgets::Action::updateAll();
        QVERIFY(tab->BaseActionDelete->isEnabled());
        s->first();
        s->next(); // 学校3#2
        // Removes 学校3 at number 2, and 学校2 moves from 3 to 2, so the numbers stay without gaps.
        tab->BaseActionDelete->execute();
        QCOMPARE(order(), (QStringList{"学校1#1", "学校2#2"}));
        editor->saveAction()->execute();
        // group_concat joins rows in the order it receives them, so the inner query sorts them by
        // number first.
        QCOMPARE(scalar("SELECT group_concat(学校 || '#' || 序号) FROM (SELECT * FROM 候选人主要学历 ORDER BY 序号)").toString(),
                 QStringLiteral("学校1#1,学校2#2"));
        tab->BaseActionAppend->execute();
        s->setValue(QStringLiteral("学校"), QStringLiteral("学校3"));
        s->post();
        // Third row; the one added next is the fourth and reaches FMaxRecord.
        editor->saveAction()->execute();
        tab->BaseActionAppend->execute();
        s->setValue(QStringLiteral("学校"), QStringLiteral("学校4"));
        s->post();
        editor->saveAction()->execute();
        tab->BaseActionAppend->evaluate();
        QVERIFY(!tab->BaseActionAppend->isEnabled()); // the tab holds at most four
    }

    void monthFieldsAndUntilNow()
    {
        candidates::TPopUpMonthEdit picker;
        SchoolTestTab *tab = schoolTab();
        set("CDSSchoolRecord")->first();
        // Months are stored as year, dot and month without a leading zero. The picker must read
        // this form and write it back, as 2001.12 below.
        edit(set("CDSSchoolRecord"), "开始年月", QStringLiteral("2001.3"));
        set("CDSSchoolRecord")->post();
        tab->start->showPopup();
        QCOMPARE(picker.yearBox()->value(), 2001);
        // isVisibleTo tells whether the button would show along with the picker, whatever the
        // state of the windows around it.
        QVERIFY(!picker.untilNowButton()->isVisibleTo(&picker));
        QTest::mouseClick(picker.monthButton(12), Qt::LeftButton);
        QCOMPARE(set("CDSSchoolRecord")->value(QStringLiteral("开始年月")).toString(), QStringLiteral("2001.12"));
        QVERIFY(!tab->start->popupVisible());
        QVERIFY(saveEnabled());

        tab->end->showPopup();
        QCOMPARE(picker.yearBox()->value(), 2000); // nothing stored yet
        QVERIFY(picker.untilNowButton()->isVisibleTo(&picker));
        QCOMPARE(picker.yearBox()->minimum(), 1900);
        QCOMPARE(picker.yearBox()->maximum(), QDate::currentDate().year() + 10); // a planned end of term
        QTest::mouseClick(picker.untilNowButton(), Qt::LeftButton);
        QCOMPARE(tab->end->text(), QStringLiteral("至今"));
        tab->end->showPopup();
        QCOMPARE(picker.yearBox()->value(), 2000); // "至今" opens on 2000 too
        tab->end->closePopup();

        // a stored year beyond the offered ones is shown as it is and never rewritten
        editor->cancelAction()->execute();
        // Twenty years ahead lies beyond the picker's usual maximum of ten, so the year box must
        // stretch to show it instead of cutting it down.
        const QString later = QString::number(QDate::currentDate().year() + 20) + QStringLiteral(".6");
        // Written past the set, which has to be reopened before it sees the value.
        env->data().connection().exec("UPDATE 候选人主要学历 SET 结束年月=:M WHERE 序号=1", {{"M", later}});
        set("CDSSchoolRecord")->reopen();
        set("CDSSchoolRecord")->first();
        tab->end->showPopup();
        QCOMPARE(picker.yearBox()->value(), QDate::currentDate().year() + 20);
        tab->end->closePopup();
        // Opening and closing the picker without a choice must neither change the row nor leave it
        // in Edit.
        QCOMPARE(set("CDSSchoolRecord")->changeCount(), 0);
        QCOMPARE(set("CDSSchoolRecord")->state(), db::DataSetState::Browse);
        QCOMPARE(tab->end->text(), later);
        QVERIFY(picker.parentWidget() == nullptr); // only lent to the field
    }

    void tagZeroGivesEmptySets()
    {
        openEditor(0);
        for (db::RecordSet *s : editor->dataSets())
            QVERIFY2(s->isActive() && s->isEmpty(), qPrintable(s->objectName()));
        // Adding or removing a set on the page means changing this number. The size_t matches the
        // type size() returns, as QCOMPARE wants both sides of one type.
        QCOMPARE(editor->dataSets().size(), size_t(15));
        QVERIFY(!saveEnabled());
    }
};

} // namespace

// The test class is local to this source file, so a runner gets its instance here as a plain
// QObject. The .moc include below is needed because a Q_OBJECT class is declared in a source file
// and not in a header.
std::unique_ptr<QObject> makeEditorTest() { return std::make_unique<EditorTest>(); }

#include "EditorTest.moc"
