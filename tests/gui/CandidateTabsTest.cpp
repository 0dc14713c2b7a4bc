/*
 * Drives the candidate editor as a user would, by keys, clicks, focus events and queued file
 * names, and then reads what arrived in its record sets, its widgets and the database. Before each
 * test a new environment with candidate 1 filled in is built; the test then opens the editor on a
 * candidate ID, fetches tabs by class and picks list entries by key. Edits stay in the editor's
 * record sets until a save, so they are checked there, and SQL is used where stored data matter.
 * Pointers to tabs and widgets hold only until the editor is opened again or cleaned up.
 */
#include "Action.h"
#include "CandidateCheckList.h"
#include "Connection.h"
#include "DBCheckComboBox.h"
#include "DBComboBox.h"
#include "DBImage.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "Field.h"
#include "FieldLink.h"
#include "FilledCandidate.h"
#include "GuiTestSupport.h"
#include "JpegWriter.h"
#include "LookupKey.h"
#include "NullRule.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TTabCandInfo.h"
#include "TTabCompany.h"
#include "TTabContact.h"
#include "TTabSchoolRecord.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using candidates::TPageCandEdit;
using candidates::TTabCandInfo;
using candidates::TTabCompany;
using candidates::TTabContact;
using widgets::Dialogs;

namespace {

// Finds the entry by its stored key, not by its text or position, so a test does not depend on the
// order of the list. A key that is not in the list fails the test and leaves the box as it was;
// the check returns from this helper only, so the calling test runs on.
void pickKey(QComboBox *box, const QVariant &key)
{
    const int index = box->findData(key);
    QVERIFY2(index >= 0, qPrintable(key.toString()));
    test::pick(box, index);
}

// The counterpart of pickKey for entries whose key the test does not know. The text must match
// whole and in case, since findText does so by default.
void pickText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    test::pick(box, index);
}

// what an input method hands over: QTest types ASCII only
void type(QWidget *w, const QString &text)
{
    // The commit string goes in at the cursor, as finished input would. sendEvent delivers at
    // once, so the stored value can be read on the next line.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(w, &event);
}

// Runs a widget's focus handling without moving the real focus. It therefore works on a tab that
// is not shown, and again on a box that already has the focus, which is how the tests make a
// district list fill itself anew.
void enter(QWidget *w)
{
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &event);
}

// The texts in list order, so a comparison checks the order as well as the content.
QStringList items(const QComboBox *box)
{
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}

// The test functions share no data: init() and cleanup() replace the environment and the editor
// around each of them, and around each data row.
class CandidateTabsTest : public QObject {
    Q_OBJECT
private:
    // Declared before the editor so that it is destroyed after it, because members go in reverse
    // order and the editor works on this environment's database.
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<TPageCandEdit> editor;
    // Lives as long as the test object, not one test; a file written under a name used before
    // replaces the older one.
    QTemporaryDir files;

    // May be called more than once in a test. Tab and widget pointers taken before the second call
    // are then dangling and have to be fetched again, as theHintsShowOncePerOpening does.
    void openEditor(int id)
    {
        // Without this the old page would still exist while the new one is built, since the
        // argument of the next reset is evaluated before the old object is deleted.
        editor.reset();
        editor.reset(static_cast<TPageCandEdit *>(shell::TBasePage::create<TPageCandEdit>(nullptr, id)));
        editor->resize(1000, 700);
        editor->show();
    }
    // Asks each tab for its class and returns the first that fits, or nullptr when there is none.
    // The tests use the result unchecked, so a tab missing from the catalog ends in a crash and
    // not in a failed comparison.
    template <class T> T *tab() const
    {
        for (candidates::TBaseTab *t : editor->tabs())
            if (auto *found = qobject_cast<T *>(t))
                return found;
        return nullptr;
    }
    db::RecordSet *set(const char *name) { return editor->dataSet(QString::fromLatin1(name)); }
    // Reads the current row of the editor's record set, including edits not yet saved. The column
    // name goes through UTF-8 because the columns have Chinese names; the set names are plain
    // ASCII.
    QVariant value(const char *setName, const char *column) { return set(setName)->value(QString::fromUtf8(column)); }
    bool saveEnabled()
    {
        // The action is evaluated first so that the answer does not stem from an earlier state of
        // the record.
        editor->saveAction()->evaluate();
        return editor->saveAction()->isEnabled();
    }
    // Returns the path, so QVERIFY, which returns without a value, cannot be used in here; a
    // failed write stops the program instead. Empty content passes, since 0 bytes written equals a
    // size of 0.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = files.filePath(QString::fromUtf8(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Builds a colour gradient, so neighbouring pixels differ. Blue follows x and green follows y,
    // each wrapping at 256 (x = 300 gives 44), and red is fixed at 200; the bytes are in the order
    // blue, green, red.
    static QByteArray jpeg(int width, int height)
    {
        return test::JpegWriter::encode(width, height, [](int x, int y, std::uint8_t *bgr) {
            bgr[0] = std::uint8_t(x);
            bgr[1] = std::uint8_t(y);
            bgr[2] = 200;
        });
    }

private slots:
    // The catalog is reached through static functions and outlives this object. It has to be
    // filled before the first editor is opened, and it is emptied after the last test so that
    // nothing stays registered.
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }
    // Runs before each test and before each data row. Only candidate 1 is filled, which leaves
    // candidate 2 as the empty record, and the remembered messages are cleared because they are
    // kept outside the environment.
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel("2");
        test::FilledCandidate::fill(env->data().connection(), 1);
        Dialogs::clearShown();
    }
    void cleanup()
    {
        // The editor goes first, while the database its record sets use is still there.
        editor.reset();
        env.reset();
    }

    // 检查 lists what the saved record lacks and the hints on it; a line
    // leads to its tab, its row and its editor; a save brings the list and
    // the candidate list's 材料 up to date.
    void checkListsWhatIsMissingAndGoesToTheField()
    {
        // The record is changed by SQL before the editor opens, so the editor reads these values
        // as stored ones.
        db::Connection &c = env->data().connection();
        // The number carries the same birth date as 出生日期, so the two agree and only the last digit
        // is wrong. Weighted by the standard factors, its first seventeen digits add up to 167,
        // which leaves 2 on division by 11, and 2 stands for the check character X, not 1.
        c.exec("UPDATE 候选人 SET 民族ID = NULL, 证件类型 = '身份证', 证件号码 = '110105194912310021',"
               " 出生日期 = '1949-12-31 00:00:00' WHERE ID = 1");
        // With the old rows gone, the inserted one is row 1 in the hint and the only row the ID
        // query can find.
        c.exec("DELETE FROM 候选人主要学历 WHERE 候选人ID = 1");
        c.exec("INSERT INTO 候选人主要学历 (候选人ID, 序号, 学校, 增选年度, 开始年月, 结束年月) VALUES (1, 1, '澄川大学', '2027', '2001.9', '2001.3')");
        const qint64 schoolRow = c.scalar("SELECT ID FROM 候选人主要学历 WHERE 候选人ID = 1").toLongLong();
        // Builds a new candidate list on each call, so the text comes from what is stored at that
        // moment and not from a page that has seen the edits.
        const auto materials = [] {
            std::unique_ptr<shell::TBasePage> list(shell::TBasePage::create<candidates::TPageCandList>(nullptr, 0));
            return static_cast<candidates::TPageCandList *>(list.get())->materialsText(1);
        };
        // Taken before the editor opens, as the starting count for the comparison at the end.
        const QString before = materials();
        QVERIFY(before.startsWith(QStringLiteral("缺")));

        openEditor(1);
        candidates::CandidateCheckList *list = editor->checkList();
        QVERIFY(!list->isVisible());
        editor->checkAction()->execute();
        QVERIFY(list->isVisible());
        // room to read: about ten of the lines at once, not two or three under the tabs
        QVERIFY2(list->viewport()->height() >= 8 * list->sizeHintForRow(0), qPrintable(QString::number(list->viewport()->height())));
        const QString nation = QStringLiteral("缺 基本信息：民族");
        const QString number = QStringLiteral("提示：身份证号码 110105194912310021 的校验码不正确（应为 X）");
        const QString months = QStringLiteral("提示：主要学历第 1 行：结束年月 2001.3 早于开始年月 2001.9");
        for (const QString &line : {nation, number, months})
            QVERIFY2(list->entries().contains(line), qPrintable(list->entries().join('\n')));

        // Finds the widget bound to a column through its link, whose parent is the widget. Without
        // a match it returns nullptr, which focused() below counts as a failure.
        const auto editorOf = [this](const char *setName, const char *column) -> QWidget * {
            for (widgets::FieldLink *link : editor->findChildren<widgets::FieldLink *>())
                if (link->dataSet() == set(setName) && link->field() == QString::fromUtf8(column))
                    return qobject_cast<QWidget *>(link->parent());
            return nullptr;
        };
        // Exactly one line must have this text, otherwise nothing is clicked. The click goes to
        // the viewport, because the item's rectangle is in viewport coordinates.
        const auto choose = [list](const QString &text) {
            const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        };
        // Asks the editor for its focus widget, which is known even when the window is not the
        // active one. A child counts too, since in an editable box the inner line edit may hold
        // the focus.
        const auto focused = [this](QWidget *expected) {
            QWidget *f = editor->focusWidget();
            return expected && f && (f == expected || expected->isAncestorOf(f));
        };
        // Starts from the last tab, so that arriving at 基本资料 can only come from the click.
        editor->pageControl()->setCurrentIndex(editor->pageControl()->count() - 1);
        choose(nation);
        QCOMPARE(editor->pageControl()->currentIndex(), editor->pageControl()->indexOf(tab<candidates::TTabCandInfo>()));
        QVERIFY(focused(editorOf("CDSCandidate", "民族ID")));
        choose(months);
        QCOMPARE(editor->pageControl()->currentIndex(), editor->pageControl()->indexOf(tab<candidates::TTabSchoolRecord>()));
        // The jump must also make the row named in the hint the current one, not just show the
        // right tab.
        QCOMPARE(set("CDSSchoolRecord")->value(QStringLiteral("ID")).toLongLong(), schoolRow);
        QVERIFY(focused(editorOf("CDSSchoolRecord", "结束年月")));

        set("CDSCandidate")->edit();
        set("CDSCandidate")->setValue(QStringLiteral("民族ID"), 1);
        // The check is not run again after this; the save itself has to refresh the open list. The
        // nation is filled in now, while the wrong number was left alone and must still be listed.
        editor->ActionSaveExecute();
        QVERIFY(!list->entries().contains(nation));
        QVERIFY(list->entries().contains(number));
        // Takes the number out of the old text and expects one less: 缺12项 loses its first
        // character and its last, leaving 12, and the new text must be 缺11项.
        QCOMPARE(materials(), QStringLiteral("缺%1项").arg(before.mid(1).chopped(1).toInt() - 1));
    }

    // Every tab of the editor, each in its place: the tabs enter the catalog
    // from their own files, the order is the editor's as users know it.
    void everyTabStandsInItsPlace()
    {
        openEditor(1);
        const struct {
            const char *tabClass;
            const char *caption; // as the editor shows it in channel 2
        } expected[] = {
            {"TTabCandInfo", "基本资料"},     {"TTabContact", "联系方式"},     {"TTabCompany", "工作单位"},
            {"TTabParty", "所属党派"},        {"TTabSchoolRecord", "主要学历"}, {"TTabExperience", "主要经历"},
            {"TTabPartTimeJob", "主要兼职"},  {"TTabSocietyJob", "社会职务"},  {"TTabWord", "主要成就"},
            {"TTabPrize", "科技奖项"},        {"TTabPatent", "发明专利"},      {"TTabPaper", "论文专著"},
            {"TTabFruit", "重要成果"},        {"TTabPromise", "个人声明"},     {"TTabCompanySugg", "单位意见"},
            {"TTabSugg2", "推荐意见"},
        };
        const std::vector<candidates::TBaseTab *> &tabs = editor->tabs();
        // Both counts are checked before the loop, which uses one index for the tabs, the page
        // control and the table; with more tabs than table rows it would read past the table.
        QCOMPARE(int(tabs.size()), int(std::size(expected)));
        QCOMPARE(editor->pageControl()->count(), int(std::size(expected)));
        for (size_t i = 0; i < tabs.size(); ++i) {
            // The class name comes with its namespaces, and the last section after "::" is the
            // bare name used in the table.
            const QString name = QString::fromLatin1(tabs[i]->metaObject()->className()).section(QStringLiteral("::"), -1);
            QCOMPARE(name, QString::fromLatin1(expected[i].tabClass));
            QCOMPARE(editor->pageControl()->tabText(int(i)), QString::fromUtf8(expected[i].caption));
        }
    }

    // Showing every tab on a filled and on an empty record writes nothing.
    void openingChangesNothing_data()
    {
        // The same checks run on both records, since filling lists and hiding boxes could write in
        // either case: over stored values in one, into empty columns in the other.
        QTest::addColumn<int>("id");
        QTest::newRow("filled") << 1;
        QTest::newRow("empty") << 2;
    }
    void openingChangesNothing()
    {
        QFETCH(int, id);
        openEditor(id);
        QCOMPARE(editor->pageControl()->tabText(0), QStringLiteral("基本资料"));
        QCOMPARE(editor->pageControl()->tabText(1), QStringLiteral("联系方式"));
        QCOMPARE(editor->pageControl()->tabText(2), QStringLiteral("工作单位"));
        // Some data are read only when a tab is first shown, so each tab has to be current once.
        // The short wait lets pending events run before the next one.
        for (int i = 0; i < editor->pageControl()->count(); ++i) {
            editor->pageControl()->setCurrentIndex(i);
            QTest::qWait(10);
        }
        // Entering a district box refills its list, and this must not count as an edit of the
        // record.
        enter(tab<TTabCandInfo>()->CBNativePlaceArea);
        enter(tab<TTabCompany>()->CBArea);
        QVERIFY(!saveEnabled());
        // Both conditions are needed: a set in Browse state may still hold posted changes, and a
        // set being edited may not have counted one yet.
        for (db::RecordSet *s : editor->dataSets()) {
            QVERIFY2(s->state() == db::DataSetState::Browse && s->changeCount() == 0, qPrintable(s->objectName()));
        }
        for (candidates::TBaseTab *t : editor->tabs()) {
            QVERIFY2(!t->ValueModified(), qPrintable(t->TabCaption()));
            QCOMPARE(t->unboundDataSources(), QStringList());
        }
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());

        TTabCandInfo *info = tab<TTabCandInfo>();
        TTabCompany *company = tab<TTabCompany>();
        if (id == 1) {
            QCOMPARE(info->CBNativePlaceArea->currentText(), QStringLiteral("东城区"));
            QCOMPARE(info->LCBSubject1->currentText(), QStringLiteral("基础医学"));
            QCOMPARE(info->LCBSubject3->currentText(), QStringLiteral("肿瘤病理学"));
            QCOMPARE(info->CCBHistoryA->checkedItems(), (QStringList{"2015", "2019"}));
            QCOMPARE(info->CCBHistoryB->checkedItems(), QStringList{"2019"});
            // isHidden tells whether the box itself was hidden. isVisible would be false for any
            // box on a tab that is not the current one and would prove nothing here.
            QVERIFY(!info->TEOtherTitle->isHidden());
            QCOMPARE(tab<TTabContact>()->field(QStringLiteral("固定电话"))->text(), QStringLiteral("010 6512 3456"));
            QCOMPARE(company->LCBMinistries->currentText(), QStringLiteral("部委系统其他（手工填写）"));
            QVERIFY(!company->TEOtherBody->isHidden());
            QVERIFY(!company->CBEnterpriseKind->isHidden());
            QVERIFY(!company->CBHospital->isHidden()); // proposed to department 8
        } else {
            QVERIFY(info->TEOtherTitle->isHidden());
            QVERIFY(!info->LCBNativePlaceProvince->isEnabled());
            QVERIFY(company->TEOtherBody->isHidden());
            QVERIFY(company->CBEnterpriseKind->isHidden());
            QVERIFY(company->CBHospital->isHidden());
            QVERIFY(info->CCBHistoryA->checkedItems().isEmpty());
        }
    }

    // Key 1 is the country whose provinces can be chosen; key 2 is one without them. The native
    // place, the birthplace and the company each have boxes of their own, and a change in one must
    // not reach the others.
    void anotherCountryEmptiesAndDisablesTheProvince()
    {
        openEditor(1);
        TTabCandInfo *info = tab<TTabCandInfo>();
        pickKey(info->LCBNativePlaceCountry, 2);
        QVERIFY(db::NullRule::isNull(value("CDSCandidate", "籍贯省市ID")));
        QVERIFY(db::NullRule::isNull(value("CDSCandidate", "籍贯地区")));
        QVERIFY(!info->LCBNativePlaceProvince->isEnabled() && !info->CBNativePlaceArea->isEnabled());
        QCOMPARE(value("CDSCandidate", "出生地省市ID").toInt(), 3); // the other place is left alone
        QVERIFY(info->LCBBornPlaceProvince->isEnabled());
        // Going back enables the boxes again but does not bring the emptied province back; only
        // the cancel below restores the stored values.
        pickKey(info->LCBNativePlaceCountry, 1);
        QVERIFY(info->LCBNativePlaceProvince->isEnabled() && info->CBNativePlaceArea->isEnabled());
        QVERIFY(db::NullRule::isNull(value("CDSCandidate", "籍贯省市ID")));
        editor->cancelAction()->execute(); // the stored home country comes back, and with it the boxes
        QVERIFY(info->LCBNativePlaceProvince->isEnabled());

        // The company differs from the native place: the province is emptied, but the district
        // text stays, although both boxes are disabled.
        TTabCompany *company = tab<TTabCompany>();
        pickKey(company->LCBCountry, 2);
        QVERIFY(db::NullRule::isNull(value("CDSCompany", "省市ID")));
        QCOMPARE(value("CDSCompany", "地区").toString(), QStringLiteral("朝阳区")); // kept
        QVERIFY(!company->LCBProvince->isEnabled() && !company->CBArea->isEnabled());
    }

    void theSubjectsCascadeFromTheDepartment()
    {
        openEditor(1);
        TTabCandInfo *info = tab<TTabCandInfo>();
        QCOMPARE(items(info->LCBSubject3), (QStringList{"肿瘤病理学", "分子病理学"}));
        // Another second-level subject under the same first level, 284. The level above stays, the
        // level below is emptied, and the third list is filled from 288.
        pickKey(info->LCBSubject2, 288); // 免疫学
        QCOMPARE(value("CDSCandidate", "一级学科ID").toInt(), 284);
        QVERIFY(db::NullRule::isNull(value("CDSCandidate", "三级学科ID")));
        QCOMPARE(items(info->LCBSubject3), (QStringList{"肿瘤免疫", "感染免疫"}));
        // Fills the third level again, so that the next choice has something to empty there.
        pickKey(info->LCBSubject3, 290);
        pickKey(info->LCBSubject1, 294); // 临床医学: levels two and three go, the department stays
        QVERIFY(db::NullRule::isNull(value("CDSCandidate", "二级学科ID")));
        QVERIFY(db::NullRule::isNull(value("CDSCandidate", "三级学科ID")));
        QCOMPARE(value("CDSCandidate", "拟提名学部ID").toInt(), 8);
        QVERIFY(!items(info->LCBSubject2).contains(QStringLiteral("免疫学")));
        // Takes whatever stands first in the new list; the second level must hold a value for the
        // change of department to clear it.
        pickKey(info->LCBSubject2, info->LCBSubject2->itemData(0));
        // from the top bar: all three levels go, and the first list follows the department
        pickKey(editor->departmentBox(), 1);
        for (const char *column : {"一级学科ID", "二级学科ID", "三级学科ID"})
            QVERIFY2(db::NullRule::isNull(value("CDSCandidate", column)), column);
        QVERIFY(items(info->LCBSubject1).contains(QStringLiteral("机械工程")));
        // Without a first-level subject there is nothing to list on the second level.
        QCOMPARE(info->LCBSubject2->count(), 0);
    }

    void districtListsFollowTheProvince()
    {
        openEditor(1);
        TTabCandInfo *info = tab<TTabCandInfo>();
        // The list is filled on entry, so it has to be entered before its items are read.
        enter(info->CBNativePlaceArea);
        QStringList list = items(info->CBNativePlaceArea);
        QCOMPARE(list.first(), QStringLiteral("东城区"));
        QCOMPARE(list.last(), QStringLiteral("（手工填写）"));
        // The entry for typing by hand closes the list and has the key 9999, apart from the
        // district entries above it.
        QCOMPARE(info->CBNativePlaceArea->itemData(list.size() - 1).toInt(), 9999);
        QCOMPARE(info->CBNativePlaceArea->currentText(), QStringLiteral("东城区")); // shown value kept
        // typed district text is stored as typed
        type(info->CBBornPlaceArea->lineEdit(), QStringLiteral("X"));
        // The X was put after the 石家庄市 already in the box. The result is in no list and must be
        // stored all the same.
        QCOMPARE(value("CDSCandidate", "出生地地区").toString(), QStringLiteral("石家庄市X"));

        TTabCompany *company = tab<TTabCompany>();
        pickKey(company->LCBCountry, 2);
        enter(company->CBArea);
        // The other country has emptied the province, so only the entry for typing by hand is
        // left.
        QCOMPARE(items(company->CBArea), QStringList{"（手工填写）"}); // no province
    }

    // A district chosen from the list, with the mouse or the keyboard, is
    // stored and stays in the box after its list is filled again on entry.
    void districtsChosenFromTheirList()
    {
        openEditor(1);
        // The open list is a window of its own, and the clicks on it need windows that are really
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        TTabCandInfo *info = tab<TTabCandInfo>();
        widgets::DBComboBox *box = info->CBNativePlaceArea;
        box->setFocus();
        // setFocus brings a focus event only in an active window, so one is also sent directly to
        // have the list filled in either case.
        enter(box);
        const QString second = box->itemText(1);
        // The second entry must differ from the stored district, or the checks below would pass
        // without a choice having been made.
        QVERIFY(!second.isEmpty() && second != QStringLiteral("东城区"));

        box->showPopup();
        QAbstractItemView *view = box->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(box->model()->index(1, 0)).center());
        // The list may close a moment after the click, so this waits for it.
        QTRY_VERIFY(!view->isVisible());
        enter(box); // entering the box again fills the list anew
        QCOMPARE(value("CDSCandidate", "籍贯地区").toString(), second);
        QCOMPARE(box->currentText(), second);

        // by the keyboard: open, down to the next district, Enter
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QTest::keyClick(view, Qt::Key_Down);
        // Read before Enter, while the list is still open, so the test needs no fixed district
        // name.
        const QString third = view->currentIndex().data().toString();
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        enter(box);
        QCOMPARE(value("CDSCandidate", "籍贯地区").toString(), third);
        QCOMPARE(box->currentText(), third);
        // the last item is shown whole in the open list
        const QFontMetrics metrics(view->font());
        QVERIFY(view->width() >= metrics.horizontalAdvance(QStringLiteral("（手工填写）")));
    }

    // The press that opens the list of years ticks nothing when it is
    // released over the list; a click inside the open list ticks. A value
    // written elsewhere ticks every year it contains.
    void nominationYearsTickOnlyByAClickInTheList()
    {
        // the candidate's years as another program wrote them
        env->data().connection().exec(QStringLiteral("UPDATE 候选人 SET 澄川院提名历史 = '2011、2015' WHERE ID = 1"));
        openEditor(1);
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        widgets::DBCheckComboBox *box = tab<TTabCandInfo>()->CCBHistoryA;
        // The stored text separates the years with 、 and not with a comma, and both must still be
        // ticked.
        QCOMPARE(box->checkedItems(), (QStringList{"2011", "2015"}));

        QTest::mousePress(box, Qt::LeftButton);
        QAbstractItemView *view = box->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex first = box->model()->index(0, 0);
        // The press went to the box and the release goes to the list, as when the list opens under
        // the pointer.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        QCOMPARE(box->checkedItems(), (QStringList{"2011", "2015"}));
        // A tick would write the years back separated by commas. That no comma appears shows that
        // opening the list left the other program's text alone.
        QVERIFY(!set("CDSCandidate")->field(QStringLiteral("澄川院提名历史")).asString().contains(QLatin1Char(',')));

        const int row = box->findText(QStringLiteral("2019"));
        QVERIFY(row >= 0);
        // A row outside the visible part of the list cannot be clicked.
        view->scrollTo(box->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(box->model()->index(row, 0)).center());
        // The click adds 2019 and rewrites the whole value with commas, including the two years
        // that were separated by 、 before.
        QCOMPARE(value("CDSCandidate", "澄川院提名历史").toString(), QStringLiteral("2011,2015,2019"));
        box->hidePopup();
    }

    void choicesShowAndHideTheirFollowers()
    {
        openEditor(1);
        TTabCandInfo *info = tab<TTabCandInfo>();
        // A title from the list hides the box for free text and writes its own name into the
        // column behind it; key 37 below shows the box again.
        pickKey(info->LCBProfTitle, 1);
        QVERIFY(info->TEOtherTitle->isHidden() && info->LOtherTitle->isHidden());
        QCOMPARE(value("CDSCandidate", "技术职称其他").toString(), QStringLiteral("主任医师"));
        pickKey(info->LCBProfTitle, 37);
        QVERIFY(!info->TEOtherTitle->isHidden());

        TTabCompany *company = tab<TTabCompany>();
        // The bodies are read when this tab is first shown; without it the list is empty and
        // pickKey would find no key.
        editor->pageControl()->setCurrentIndex(2);
        // Type 1 works like the title above: the box is hidden and its column gets a fixed value.
        // Type 3 shows the box, where Delete must empty the column.
        pickKey(company->LCBCompanyType, 1);
        QVERIFY(company->CBEnterpriseKind->isHidden());
        QCOMPARE(value("CDSCompany", "企业类别").toString(), QStringLiteral("国有企业"));
        pickKey(company->LCBCompanyType, 3);
        QVERIFY(!company->CBEnterpriseKind->isHidden());
        QTest::keyClick(company->CBEnterpriseKind, Qt::Key_Delete);
        QVERIFY(db::NullRule::isNull(value("CDSCompany", "企业类别")));

        // A listed body writes its name into the free-text column and hides the text box, which
        // only the 手工填写 entry brings back.
        pickKey(company->LCBMinistries, 37);
        QVERIFY(company->TEOtherBody->isHidden());
        QCOMPARE(value("CDSCompany", "所属部门其他").toString(), QStringLiteral("国家卫生健康委员会"));
        // another kind of department lists only its own bodies, by code
        pickKey(company->LCBMinistriesType, 3);
        QVERIFY(company->LCBMinistries->count() > 0);
        QCOMPARE(company->LCBMinistries->itemText(company->LCBMinistries->count() - 1),
                 QStringLiteral("军队系统其他（手工填写）"));
        // Comparing with the table shows that the list is complete for this kind of department.
        QCOMPARE(env->data().connection().scalar(QStringLiteral("SELECT count(*) FROM 字典省市部委 WHERE 单位部门ID=3")).toInt(),
                 company->LCBMinistries->count());
        pickText(company->LCBMinistries, QStringLiteral("军队系统其他（手工填写）"));
        QVERIFY(!company->TEOtherBody->isHidden());
    }

    // Opening the editor must not run this query. A stored body can be shown by name only after
    // the query has run, so the text is checked after the switch to the tab.
    void theBodiesAreReadWhenTheTabIsFirstShown()
    {
        openEditor(1);
        TTabCompany *company = tab<TTabCompany>();
        QVERIFY(!company->QueryMinistries->isActive());
        QCOMPARE(company->LCBMinistries->count(), 0);
        editor->pageControl()->setCurrentIndex(2);
        QVERIFY(company->QueryMinistries->isActive());
        QCOMPARE(company->LCBMinistries->currentText(), QStringLiteral("部委系统其他（手工填写）"));
    }

    void nomination_years_and_blanks()
    {
        openEditor(2);
        TTabCandInfo *info = tab<TTabCandInfo>();
        // Ticked in falling order on purpose; the stored text must be in rising order.
        info->CCBHistoryA->setChecked(QStringLiteral("2019"), true);
        info->CCBHistoryA->setChecked(QStringLiteral("2015"), true);
        QCOMPARE(value("CDSCandidate", "澄川院提名历史").toString(), QStringLiteral("2015,2019"));

        // Holds an ordinary blank and an ideographic one (U+3000), and both must go. Only the last
        // ten characters are compared, so text already in the box does not matter.
        type(info->TEIdNumber, QStringLiteral("1101 01\u30001965"));
        QCOMPARE(info->TEIdNumber->text().right(10), QStringLiteral("1101011965"));
        TTabContact *contact = tab<TTabContact>();
        type(contact->field(QStringLiteral("联系人姓名")), QStringLiteral("陈 \u3000晓"));
        type(contact->field(QStringLiteral("配偶姓名")), QStringLiteral("周 敏"));
        // Names lose their blanks, but a telephone number keeps them, so the removal must not
        // reach this box.
        type(contact->field(QStringLiteral("移动电话")), QStringLiteral("138 0000"));
        QCOMPARE(value("CDSContact", "联系人姓名").toString(), QStringLiteral("陈晓"));
        QCOMPARE(value("CDSContact", "配偶姓名").toString(), QStringLiteral("周敏"));
        QCOMPARE(value("CDSContact", "移动电话").toString(), QStringLiteral("138 0000"));
    }

    // Every box stops typing where its column ends; a smaller limit of the
    // box's own (专业专长, 25) stays.
    void boxesTakeTheirLimitFromTheColumn()
    {
        openEditor(1);
        TTabCandInfo *info = tab<TTabCandInfo>();
        QCOMPARE(info->TEOtherTitle->maxLength(), 20);
        QCOMPARE(info->TESpeciality->maxLength(), 25);
        QCOMPARE(tab<TTabContact>()->field(QStringLiteral("移动电话"))->maxLength(), 13);
        QCOMPARE(info->CBNativePlaceArea->lineEdit()->maxLength(), 20);
    }

    void theHintsShowOncePerOpening()
    {
        const QString fullName = QStringLiteral("请填写与公章名称完全一致的单位全称");
        const QString otherBody = QStringLiteral("请手工添加与公章名称完全一致的单位（部门）全称");
        openEditor(1);
        editor->pageControl()->setCurrentIndex(2);
        TTabCompany *company = tab<TTabCompany>();
        // Each box is clicked twice, and two warnings in all are expected, one for each box.
        QTest::mouseClick(company->TEFullName, Qt::LeftButton);
        QTest::mouseClick(company->TEFullName, Qt::LeftButton);
        QTest::mouseClick(company->TEOtherBody, Qt::LeftButton);
        QTest::mouseClick(company->TEOtherBody, Qt::LeftButton);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning), (QStringList{fullName, otherBody}));
        // Showing a hint must leave the record unchanged.
        QVERIFY(!saveEnabled());
        Dialogs::clearShown();
        openEditor(2); // hidden "请填写：": pressing it spends the hint silently
        editor->pageControl()->setCurrentIndex(2);
        // Fetched again, because the earlier tab was destroyed with its editor.
        company = tab<TTabCompany>();
        QTest::mouseClick(company->TEFullName, Qt::LeftButton);
        // The box is hidden on this record and cannot be clicked, so its handler is called
        // directly. The hint then counts as shown although no warning appears.
        company->cxDBTextEdit9MouseDown();
        QVERIFY(TTabCompany::otherBodyHintShown());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning), QStringList{fullName});
    }

    // A real JPEG becomes a 24-bit bitmap 320 wide in 照片; anything else stores nothing.
    void thePhotograph()
    {
        openEditor(2);
        TTabCandInfo *info = tab<TTabCandInfo>();
        // The file name is queued before the double click, because the click opens the file
        // question, which takes its answer from the queue.
        auto doubleClick = [&](const QString &path) {
            Dialogs::queueFileName(path);
            QTest::mouseDClick(info->IPhoto, Qt::LeftButton);
        };
        QByteArray whole = jpeg(640, 480);
        // The width of 320 is the boundary: a picture exactly that wide is already refused as too
        // narrow. The cut-off file begins as a real JPEG, so looking at its first bytes would not
        // be enough.
        const struct {
            const char *name;
            QByteArray bytes;
        } refused[] = {
            {"not.jpg", QByteArray("GIF89a this is no JPEG")},
            {"truncated.jpg", whole.left(whole.size() / 3)},
            {"narrow.jpg", jpeg(320, 480)},
            {"empty.jpg", QByteArray()},
        };
        for (const auto &r : refused) {
            doubleClick(file(r.name, r.bytes));
            QVERIFY2(db::NullRule::isNull(value("CDSExtraInfo", "照片")), r.name);
            QVERIFY2(set("CDSExtraInfo")->changeCount() == 0, r.name);
            QVERIFY(!info->IPhoto->hasImage());
        }
        doubleClick(QString()); // cancelled
        doubleClick(files.filePath(QStringLiteral("missing.jpg")));
        QVERIFY(!saveEnabled());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        // each refused file is told why, the cancelled choice is not
        const QStringList told = Dialogs::shownTexts(Dialogs::Kind::Warning);
        // Four refused files and the missing one make five warnings. They come in the order of the
        // double clicks, so index 2 is narrow.jpg and index 4 the missing file.
        QCOMPARE(told.size(), 5);
        QVERIFY2(told[2].contains(QStringLiteral("narrow.jpg")) && told[2].contains(QStringLiteral("宽度不足")), qPrintable(told[2]));
        QVERIFY2(told[4].contains(QStringLiteral("不存在")), qPrintable(told[4]));
        for (const QString &t : told)
            QVERIFY2(t.endsWith(QStringLiteral("照片未更换。")), qPrintable(t));

        doubleClick(file("photo.jpg", whole));
        const QByteArray bmp = value("CDSExtraInfo", "照片").toByteArray();
        QVERIFY(bmp.startsWith("BM"));
        QImage image;
        QVERIFY(image.loadFromData(bmp, "BMP"));
        // The width is halved from 640 to 320, and the height must follow from 480 to 240.
        QCOMPARE(image.size(), QSize(320, 240));
        // Bytes 28 and 29 of a BMP file hold the bits per pixel, low byte first: 24 and 0 give 24.
        QCOMPARE(quint16(uchar(bmp[28]) | uchar(bmp[29]) << 8), quint16(24));
        QVERIFY(info->IPhoto->hasImage());
        QCOMPARE(set("CDSExtraInfo")->state(), db::DataSetState::Browse); // posted, waiting for 保存
        QVERIFY(saveEnabled());
        editor->saveAction()->execute();
        // Read back by SQL, so this checks the stored photograph and not the copy in the record
        // set.
        QCOMPARE(env->data().connection().scalar(QStringLiteral("SELECT 照片 FROM 候选人补充信息 WHERE 候选人ID=2")).toByteArray(),
                 bmp);
    }
};

} // namespace

// The class is in an unnamed namespace, so other files can get the test only through this
// function, as a plain QObject.
std::unique_ptr<QObject> makeCandidateTabsTest() { return std::make_unique<CandidateTabsTest>(); }

#include "CandidateTabsTest.moc"
