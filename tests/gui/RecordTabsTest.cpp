/*
 * Opens the candidate editor on a fixture database, works its tabs by typing, clicking and
 * picking, and checks three levels: the widgets, the cached record sets and the stored rows. Each
 * test gets a new environment with channel 2 and list rows for candidate 1, makes any SQL changes,
 * and only then opens the editor. Edits stay in the record sets until save() runs; after that,
 * scalar() and column() read the tables directly. The editor is taken down before the environment
 * whose database it uses, while the tab catalog is filled once for all tests.
 */
#include "Action.h"
#include "CandidateRows.h"
#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "FieldLink.h"
#include "GuiTestSupport.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "TPageCandEdit.h"
#include "TTabCompanySugg.h"
#include "TTabExperience.h"
#include "TTabPaper.h"
#include "TTabParty.h"
#include "TTabPatent.h"
#include "TTabPrize.h"
#include "TTabPromise.h"
#include "TTabSchoolRecord.h"
#include "TTabSocietyJob.h"
#include "TTabSugg2.h"

#include <QCheckBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

using namespace ovra;
using namespace ovra::candidates;
using widgets::Dialogs;

namespace {

// The record-list, declaration and opinion tabs inside the real editor.
class RecordTabsTest : public QObject {
    Q_OBJECT
private:
    // Declared before the editor, so that member destruction, which runs in reverse, also removes
    // the editor first.
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<TPageCandEdit> editor;

    // SQL that should be seen on opening has to run before this call. An id of 0 opens the editor
    // without a candidate.
    void openEditor(int id)
    {
        editor.reset(static_cast<TPageCandEdit *>(shell::TBasePage::create<TPageCandEdit>(nullptr, id)));
    }
    template <class Tab> Tab *tab()
    {
        // Gives the first tab of the wanted class, or null if the editor has none. The pointer
        // belongs to the editor and is dead once cleanup() has run.
        for (TBaseTab *t : editor->tabs())
            if (auto *found = qobject_cast<Tab *>(t))
                return found;
        return nullptr;
    }
    // the editor of `tab` bound to `field`
    template <class Editor = QWidget> Editor *editorOf(TBaseTab *tab, const char *field)
    {
        // findChildren goes through all nested widgets, and dynamic_cast crosses over from the
        // widget to its DataEditor side. The first widget bound to the field decides: if it is not
        // an Editor, the result is null and the search does not go on. Field names are compared as
        // UTF-8 because they are Chinese.
        for (QWidget *w : tab->findChildren<QWidget *>())
            if (auto *e = dynamic_cast<widgets::DataEditor *>(w); e && e->fieldLink()->field() == QString::fromUtf8(field))
                return qobject_cast<Editor *>(w);
        return nullptr;
    }
    db::RecordSet *set(const char *name) { return editor->dataSet(QString::fromLatin1(name)); }
    db::Connection &db() { return env->data().connection(); }
    QVariant scalar(const QString &sql) { return db().scalar(sql); }
    // Reads the first column through a record set of its own, so it sees what is in the table and
    // not what the editor still holds in its cache. A NULL comes back as an empty string.
    QStringList column(const QString &sql)
    {
        db::RecordSet rs(db());
        rs.setSql(sql);
        rs.open();
        QStringList values;
        for (int r = 0; r < rs.recordCount(); ++r)
            values << rs.valueAt(r, 0).toString();
        return values;
    }
    bool saveEnabled()
    {
        // The action is evaluated first, so that the state read next reflects the latest edit.
        editor->saveAction()->evaluate();
        return editor->saveAction()->isEnabled();
    }
    // Counts every error shown since the last clearShown(), so a test that provokes an error on
    // purpose must clear it before saving. A failed check in here leaves only this helper; the
    // calling test goes on, though it is marked as failed.
    void save()
    {
        editor->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
    }
    static void pickText(QComboBox *box, const QString &text)
    {
        // findText gives -1 for a text that is not offered; the check stops the helper before that
        // index is picked.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        test::pick(box, index);
    }
    // isHidden looks at the widget's own state only. It therefore works for tabs that are not in
    // front and for an editor that was never shown, where isVisible would be false throughout.
    static bool shown(QWidget *w) { return !w->isHidden(); }

private slots:
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    // The catalog is shared by the whole program, so it is emptied again for whatever runs after
    // these tests.
    void cleanupTestCase() { EditorTabCatalog::clear(); }
    // The environment comes first because db() reaches through it. Only candidate 1 gets list
    // rows; candidate 2 serves as the one with empty lists.
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel("2");
        test::fillCandidateLists(db(), 1);
        Dialogs::clearShown();
    }
    void cleanup()
    {
        // The order matters: the editor's record sets work on the environment's database and must
        // go before it.
        editor.reset();
        env.reset();
    }

    void openingAndTouringTheTabsChangesNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("filled") << 1 << QStringList();
        QTest::newRow("no rows yet") << 2 << QStringList();
        // The same warning is expected twice when there is no candidate to take a channel from.
        QTest::newRow("no candidate") << 0 << QStringList{"请先设置提名渠道", "请先设置提名渠道"};
    }
    void openingAndTouringTheTabsChangesNothing()
    {
        QFETCH(int, id);
        QFETCH(QStringList, warnings);
        openEditor(id);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning), warnings);
        editor->show();
        widgets::PageControl *tabs = editor->pageControl();
        // One page for every registered factory shows that no tab was dropped while the editor was
        // built.
        QCOMPARE(tabs->count(), int(EditorTabCatalog::factories().size()));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets pending events of the new tab run, so that a write triggered by showing it
            // would be caught by the checks below.
            QCoreApplication::processEvents();
        }
        for (TBaseTab *t : editor->tabs()) {
            QCOMPARE(t->unboundDataSources(), QStringList());
            QVERIFY2(!t->ValueModified(), qPrintable(t->TabCaption()));
        }
        for (db::RecordSet *s : editor->dataSets()) {
            // Both conditions are needed: a posted change returns the set to Browse and shows up
            // only in changeCount().
            QVERIFY2(s->state() == db::DataSetState::Browse && s->changeCount() == 0, qPrintable(s->objectName()));
        }
        QVERIFY(!saveEnabled());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
    }

    void listCommandsAddMoveAndRemoveRowsThroughTheSave()
    {
        openEditor(2);
        auto *paper = tab<TTabPaper>();
        // Joins number and title into one string, such as "1 Paper A", so one comparison covers
        // the numbering and the order.
        const QString rows = QStringLiteral("SELECT 序号 || ' ' || 著作名称 FROM 候选人论文专著 WHERE 候选人ID=2 ORDER BY 序号");
        db::RecordSet *s = paper->TabDataSet();
        // 增加 on a row still being typed takes it into the cache and opens the next
        for (const char *title : {"Paper A", "Paper B"}) {
            QVERIFY(paper->BaseActionAppendUpdate());
            paper->BaseActionAppend->execute();
            QTest::keyClicks(paper->Year->lineEdit(), "2016");
            QTest::keyClicks(editorOf<QLineEdit>(paper, "著作名称"), QString::fromLatin1(title));
            QVERIFY(paper->BaseActionAppendUpdate());
            QVERIFY(saveEnabled());
        }
        // a row with a required value left empty says why and stays as typed
        paper->BaseActionAppend->execute();
        // The row being typed counts already: two finished rows and the open one make 3. The
        // refused 增加 below must leave it at 3.
        QCOMPARE(s->recordCount(), 3);
        QTest::keyClicks(paper->Year->lineEdit(), "2017");
        paper->BaseActionAppend->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"请检查字段 '著作名称' 是否填写完整"});
        QCOMPARE(s->state(), db::DataSetState::Insert);
        QCOMPARE(s->recordCount(), 3);
        // save() insists on an empty error list, so the error just provoked has to be cleared.
        Dialogs::clearShown();
        // Drops the unfinished third row; the save then writes two rows.
        s->cancel();
        QCOMPARE(column(rows), QStringList()); // nothing written before 保存
        save();
        QCOMPARE(column(rows), (QStringList{"1 Paper A", "2 Paper B"}));
        s->moveTo(1);
        // Row 1 is the last of two, so there is nothing below to move to.
        QVERIFY(!paper->BaseActionMoveDownUpdate());
        paper->BaseActionMoveUp->execute();
        QCOMPARE(s->value(QStringLiteral("著作名称")).toString(), QStringLiteral("Paper B")); // the moved row stays current
        QVERIFY(!paper->BaseActionDeleteUpdate()); // one list change per save
        save();
        QCOMPARE(column(rows), (QStringList{"1 Paper B", "2 Paper A"}));
        QVERIFY(s->locate(QStringLiteral("著作名称"), QStringLiteral("Paper B")));
        // Removes the row numbered 1, so Paper A goes from 2 back to 1 in the check below: the
        // numbers close up after a removal.
        paper->BaseActionDelete->execute();
        save();
        QCOMPARE(column(rows), QStringList{"1 Paper A"});
    }

    void aFullListTakesNoMoreRows()
    {
        // Five rows are added to each list before the editor opens. With the two schools and the
        // one academician already there, that gives the full 7 and 6. School numbers run from 3 to
        // 7, hence n + 1.
        for (int n = 2; n <= 6; ++n)
            db().exec("INSERT INTO 候选人主要学历 (候选人ID, 增选年度, 序号, 学校) VALUES (1, '2027', :N, '某校')", {{"N", n + 1}});
        for (int n = 2; n <= 6; ++n)
            db().exec("INSERT INTO 候选人提名院士 (候选人ID, 增选年度, 序号, 提名院士ID) VALUES (1, '2027', :N, :N)", {{"N", n}});
        openEditor(1);
        QCOMPARE(tab<TTabSchoolRecord>()->TabDataSet()->recordCount(), 7);
        QVERIFY(!tab<TTabSchoolRecord>()->BaseActionAppendUpdate());
        QCOMPARE(tab<TTabSugg2>()->TabDataSet()->recordCount(), 6);
        QVERIFY(!tab<TTabSugg2>()->BaseActionAppendUpdate());
        // the disabled command says why
        QCOMPARE(tab<TTabSugg2>()->BaseActionAppend->toolTip(), QStringLiteral("最多只能填写6项，已填满。"));
        // A list that is not full still takes rows, so the refusals above come from the limits and
        // not from the state of the editor.
        QVERIFY(tab<TTabParty>()->BaseActionAppendUpdate());
    }

    // The "*" of a required column comes from the table catalog; a caption
    // that carries one of its own keeps it, the others stay plain.
    void captionsMarkTheColumnsARowNeeds()
    {
        openEditor(1);
        struct Case {
            TBaseTab *tab;
            QStringList marked;
            QStringList plain;
        };
        const Case cases[] = {
            {tab<TTabSchoolRecord>(), {"院校*", "开始年月*", "国家*"}, {"专业"}},
            {tab<TTabExperience>(), {"开始年月*", "结束年月*", "国家*", "单位名称*"}, {"行政职务"}},
            {tab<TTabParty>(), {"党派*", "起始日期*"}, {"党内职务"}},
            {tab<TTabSocietyJob>(), {"单位*", "类别*"}, {"开始年月", "身份及职务"}},
            {tab<TTabPrize>(), {"获奖年份*", "奖项名称*"}, {"获奖类别", "证书号码"}},
            {tab<TTabPatent>(), {"批准年份*", "专利名称*", "专利类型*", "专利号*"}, {"本人排名"}},
            {tab<TTabPaper>(), {"发表年份*", "论文专著名称*"}, {"发表刊物或出版社", "通讯作者"}},
            // required, and yet "院士姓名" is written without a "*"
            {tab<TTabSugg2>(), {}, {"院士姓名", "院士所在学部"}},
        };
        for (const Case &c : cases) {
            QVERIFY(c.tab);
            QStringList captions;
            // Takes every label of the tab, nested ones too. The texts are matched whole, so "院校*"
            // is not satisfied by a plain "院校".
            for (const QLabel *label : c.tab->findChildren<QLabel *>())
                captions << label->text();
            for (const QString &caption : c.marked + c.plain)
                QVERIFY2(captions.contains(caption), qPrintable(c.tab->TabCaption() + QStringLiteral(": no caption ") + caption));
            // The check above only proves that the plain caption exists; this one rules out a
            // starred twin beside it.
            for (const QString &caption : c.plain)
                QVERIFY2(!captions.contains(caption + QLatin1Char('*')), qPrintable(caption));
        }
    }

    void listsOfferTheirEntries()
    {
        openEditor(1);
        // Expected years are worked out from today's date, so the test holds in any year. The
        // patent list reaches back 60 years, 61 entries with the current one; the others run down
        // to 1949.
        const int year = QDate::currentDate().year();
        struct Case {
            QComboBox *box;
            int count;
            QStringList entries; // at 0, 1, …, then the last
        };
        const Case cases[] = {
            {tab<TTabPatent>()->Year, 61, {QString::number(year), QString::number(year - 1), QString::number(year - 60)}},
            {tab<TTabPrize>()->Year, year - 1949 + 1, {QString::number(year), QString::number(year - 1), "1949"}},
            {tab<TTabPaper>()->Year, year - 1949 + 1, {QString::number(year), QString::number(year - 1), "1949"}},
            {tab<TTabPatent>()->Rank, 10, {"第一", "第二", "第十"}},
            {tab<TTabPrize>()->Rank, 52, {"第一", "第二", "50名后", "（手工填写）"}},
            {tab<TTabPaper>()->Rank, 101, {"第一", "第二", "第一百", "（手工填写）"}},
        };
        for (const Case &c : cases) {
            QCOMPARE(c.box->count(), c.count);
            for (int i = 0; i < c.entries.size(); ++i) {
                // The first two entries are matched from the top and the rest from the end. For
                // the 101 paper ranks with four entries, i = 2 gives 101 - 2 = 99 (第一百) and i = 3
                // gives 100 (the manual entry).
                const int at = i < 2 ? i : c.count - (c.entries.size() - i);
                QCOMPARE(c.box->itemText(at), c.entries[i]);
            }
            // The patent rank is the one box exempt from being editable.
            QVERIFY2(c.box == tab<TTabPatent>()->Rank || c.box->isEditable(), "a year or rank that is not offered can be typed");
        }
        // the numerals in between
        QComboBox *rank = tab<TTabPaper>()->Rank;
        // The index is one less than the rank, so 9 is the tenth.
        QCOMPARE(rank->itemText(9), QStringLiteral("第十"));
        QCOMPARE(rank->itemText(10), QStringLiteral("第十一"));
        QCOMPARE(rank->itemText(19), QStringLiteral("第二十"));
        QCOMPARE(rank->itemText(20), QStringLiteral("第二十一"));
        QCOMPARE(rank->itemText(98), QStringLiteral("第九十九"));
        QCOMPARE(tab<TTabPrize>()->Rank->itemText(49), QStringLiteral("第五十"));
    }

    void manualEntryFieldsShowWhileTheListAsksForThem_data()
    {
        // The number picks a line of the cases array in the test, so both must keep the same
        // order. The widgets themselves cannot stand here, as they exist only once the editor is
        // open.
        QTest::addColumn<int>("which");
        QTest::newRow("education degree") << 0;
        QTest::newRow("highest degree of the candidate") << 1;
        QTest::newRow("career title") << 2;
        QTest::newRow("party") << 3;
    }
    void manualEntryFieldsShowWhileTheListAsksForThem()
    {
        QFETCH(int, which);
        openEditor(1);
        auto *school = tab<TTabSchoolRecord>();
        auto *career = tab<TTabExperience>();
        auto *party = tab<TTabParty>();
        const struct {
            QComboBox *list;
            widgets::DBTextEdit *other;
            QString manual;
        } cases[] = {{school->Degree, school->DegreeOther, QStringLiteral("（手工填写）")},
                     {school->HighestDegree, school->HighestDegreeOther, QStringLiteral("（手工填写）")},
                     {career->Title, career->TitleOther, QStringLiteral("（手工填写）")},
                     {party->Party, party->PartyName, QStringLiteral("其他（手工填写）")}};
        const auto &c = cases[which];
        // The field carries its caption in a dynamic property; the cast gives null if the property
        // is not set, which the next check catches.
        QLabel *caption = qobject_cast<QLabel *>(c.other->property("ovraCaption").value<QObject *>());
        QVERIFY(caption);
        QVERIFY(!shown(c.other) && !shown(caption)); // the fixture rows name no manual entry
        pickText(c.list, c.manual);
        QVERIFY(shown(c.other) && shown(caption));
        c.other->setFocus();
        // With all the text selected, typing replaces what was there, so the field ends up as
        // exactly "Ti".
        c.other->selectAll();
        QTest::keyClicks(c.other, "Ti");
        // The first entry is not the manual one, so picking it must hide the field and its caption
        // again.
        pickText(c.list, c.list->itemText(0));
        QVERIFY(!shown(c.other) && !shown(caption));
        QCOMPARE(c.other->fieldLink()->read().toString(), QStringLiteral("Ti")); // hidden, not cleared
    }

    void leavingThePartyListStoresThePartyByName()
    {
        openEditor(1);
        auto *party = tab<TTabParty>();
        db::RecordSet *s = party->TabDataSet();
        // Sent straight to the list, so no real change of focus or active window is needed.
        // sendEvent runs at once and does not take the event over, so the same object on the stack
        // serves for every leave.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(party->Party, &leave);
        QCOMPARE(s->state(), db::DataSetState::Browse); // nothing chosen, nothing written
        pickText(party->Party, QStringLiteral("九三学社"));
        QCoreApplication::sendEvent(party->Party, &leave);
        QCOMPARE(s->value(QStringLiteral("党派名称")).toString(), QStringLiteral("九三学社"));
        save();
        QCOMPARE(scalar("SELECT 党派名称 FROM 候选人所属党派 WHERE 候选人ID=1").toString(), QStringLiteral("九三学社"));

        // a hand-typed name stays what was typed when the list is left again or the row moves
        pickText(party->Party, QStringLiteral("其他（手工填写）"));
        QCoreApplication::sendEvent(party->Party, &leave);
        QCOMPARE(s->value(QStringLiteral("党派名称")).toString(), QStringLiteral("其他（手工填写）"));
        party->PartyName->setFocus();
        party->PartyName->selectAll();
        {
            QInputMethodEvent typed; // as an input method commits the typed characters
            // The commit string replaces the selection made above, so the placeholder name
            // 其他（手工填写） is gone completely.
            typed.setCommitString(QStringLiteral("中国共产主义青年团"));
            QApplication::sendEvent(party->PartyName, &typed);
        }
        // The list still stands on the manual entry. Leaving it now must not write that entry's
        // own name over the typed one.
        QCoreApplication::sendEvent(party->Party, &leave);
        QCOMPARE(s->value(QStringLiteral("党派名称")).toString(), QStringLiteral("中国共产主义青年团"));
        // Moving the row is tried only where the command allows it, as for a row that is not the
        // first; the checks that follow hold either way.
        if (party->BaseActionMoveUpUpdate())
            party->BaseActionMoveUpExecute();
        QCoreApplication::sendEvent(party->Party, &leave);
        save();
        // The subquery finds the row through the manual entry's ID, so this proves two things: the
        // row still points to that entry, and its name is the typed one.
        QCOMPARE(scalar("SELECT 党派名称 FROM 候选人所属党派 WHERE 候选人ID=1 AND 党派ID=(SELECT ID FROM 字典党派 WHERE 名称='其他（手工填写）')").toString(),
                 QStringLiteral("中国共产主义青年团"));
        // choosing a party of the list again takes its name
        pickText(party->Party, QStringLiteral("九三学社"));
        QCoreApplication::sendEvent(party->Party, &leave);
        QCOMPARE(s->value(QStringLiteral("党派名称")).toString(), QStringLiteral("九三学社"));
    }

    void aNationalPostHasNoProvince()
    {
        openEditor(1);
        auto *job = tab<TTabSocietyJob>();
        db::RecordSet *s = job->TabDataSet();
        QVERIFY(!shown(job->Province)); // the fixture row is 全国
        pickText(job->Level, QStringLiteral("省市自治区"));
        QVERIFY(shown(job->Province));
        // The next step picks index 1, which needs at least two entries.
        QVERIFY(job->Province->count() > 1);
        test::pick(job->Province, 1);
        save();
        QVERIFY(!s->value(QStringLiteral("省市ID")).isNull());
        pickText(job->Level, QStringLiteral("全国")); // the first change of a stored row
        QVERIFY(!shown(job->Province));
        // The stored province is emptied as soon as the level changes, not first on saving, so no
        // hidden province stays behind in the row.
        QVERIFY(s->value(QStringLiteral("省市ID")).isNull());
        pickText(job->Level, QStringLiteral("省市自治区"));
        QVERIFY(shown(job->Province));
        // Going back to the provincial level does not restore the earlier province; one has to be
        // chosen again.
        QCOMPARE(job->Province->currentIndex(), -1);
    }

    void declarationBoxesKeepTheColumnsAndMemosInStep()
    {
        openEditor(2);
        auto *p = tab<TTabPromise>();
        db::RecordSet *c = set("CDSCandidate");
        // Reads the record set's current value, which may not be in the table yet.
        auto value = [c](const char *column) { return c->value(QString::fromUtf8(column)); };
        // a new candidate declared nothing: nothing chosen, no memo usable
        for (QCheckBox *box : {p->cxCheckBox5, p->cxCheckBox6})
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        for (QCheckBox *box : {p->cxCheckBox1, p->cxCheckBox2, p->cxCheckBox3, p->cxCheckBox4})
            QVERIFY(!box->isChecked() && !TTabPromise::isReadOnly(box));
        for (widgets::DBMemo *memo : {p->MemoOffice, p->MemoArmy, p->MemoEthics, p->MemoSanction})
            QVERIFY(!memo->isEnabled());
        QVERIFY(!saveEnabled());

        // the first answer of an undecided pair is taken as it is
        p->cxCheckBox4->click();
        // The ticked box of a pair turns read-only, so a second click cannot bring the pair back
        // to undecided; only its partner can change the answer.
        QVERIFY(p->cxCheckBox4->isChecked() && TTabPromise::isReadOnly(p->cxCheckBox4) && !p->cxCheckBox3->isChecked());
        QVERIFY(p->MemoSanction->isEnabled());
        // The columns tell three states apart: NULL is undecided, an empty text means there is
        // something to declare but nothing is written yet, and "无" means there is nothing to
        // declare.
        QCOMPARE(value("党政处分"), QVariant(QString()));
        // an undecided single box: the first click ticks it and opens the memo
        p->cxCheckBox6->click();
        QCOMPARE(p->cxCheckBox6->checkState(), Qt::Checked);
        QVERIFY(p->MemoArmy->isEnabled());
        p->cxCheckBox6->click();
        QCOMPARE(p->cxCheckBox6->checkState(), Qt::Unchecked);
        QCOMPARE(value("军队干部").toString(), QStringLiteral("无"));
        QVERIFY(!p->MemoArmy->isEnabled());

        p->cxCheckBox1->click();
        QCOMPARE(value("学风道德").toString(), QStringLiteral("无"));
        QCOMPARE(c->state(), db::DataSetState::Browse); // posted
        // The post went into the cache, so the set is back in Browse and the change count is what
        // shows that there is something to save.
        QVERIFY(c->changeCount() > 0);
        QVERIFY(!p->cxCheckBox2->isChecked() && !p->MemoEthics->isEnabled());
        QVERIFY(TTabPromise::isReadOnly(p->cxCheckBox1));
        p->cxCheckBox1->click(); // a ticked read-only box stays ticked
        QVERIFY(p->cxCheckBox1->isChecked());

        p->cxCheckBox2->click();
        QCOMPARE(value("学风道德"), QVariant(QString()));
        // Comparing strings treats null and empty as equal, so the line above does not settle it.
        // A NULL here would read as undecided again.
        QVERIFY(!value("学风道德").isNull());
        QVERIFY(!p->cxCheckBox1->isChecked() && p->MemoEthics->isEnabled());

        // The box goes from undecided to ticked, to unticked with "无" stored, and to ticked again
        // with an empty text. It does not return to undecided.
        p->cxCheckBox5->click(); // from nothing chosen: ticked
        p->cxCheckBox5->click();
        QCOMPARE(value("机关干部").toString(), QStringLiteral("无"));
        QVERIFY(!p->MemoOffice->isEnabled());
        p->cxCheckBox5->click();
        QCOMPARE(value("机关干部"), QVariant(QString()));
        QVERIFY(p->MemoOffice->isEnabled());
        QVERIFY(saveEnabled());
    }

    void declarationsStoredAsNoneOpenWithTheirBoxes()
    {
        openEditor(1); // 机关干部, 学风道德, 党政处分 "无"; 军队干部 filled in
        auto *p = tab<TTabPromise>();
        QVERIFY(!p->cxCheckBox5->isChecked() && !p->MemoOffice->isEnabled());
        QVERIFY(p->cxCheckBox6->isChecked() && p->MemoArmy->isEnabled());
        QVERIFY(p->cxCheckBox1->isChecked() && !p->cxCheckBox2->isChecked() && !p->MemoEthics->isEnabled());
        QVERIFY(p->cxCheckBox3->isChecked() && !p->cxCheckBox4->isChecked() && !p->MemoSanction->isEnabled());
        // Setting the boxes from the stored values must not itself count as a change.
        QVERIFY(!saveEnabled());

        // ticking "有此类情况" alone is a change to save, though the row is not posted yet
        p->cxCheckBox2->click();
        QCOMPARE(set("CDSCandidate")->state(), db::DataSetState::Edit);
        QVERIFY(saveEnabled());
    }

    void theChannelDecidesTheOpinionTabs_data()
    {
        QTest::addColumn<QVariant>("channel");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("groupA"); // empty: hidden
        QTest::addColumn<bool>("academicians");
        QTest::addColumn<bool>("secrecy");
        QTest::addColumn<int>("warnings");
        // The two flags stand for the academicians' group and the secrecy term. The last column
        // counts only the warning about the missing channel.
        QTest::newRow("academicians") << QVariant(1) << "院士意见" << "" << true << false << 0;
        QTest::newRow("society") << QVariant(2) << "推荐意见" << "学术团体推荐意见" << false << false << 0;
        QTest::newRow("department") << QVariant(5) << "推荐意见" << "部门（单位）推荐意见" << false << true << 0;
        QTest::newRow("other") << QVariant(3) << "" << "推荐单位意见" << true << false << 0;
        // An empty QVariant is written as NULL, a candidate without a channel.
        QTest::newRow("none") << QVariant() << "" << "推荐单位意见" << true << true << 2;
    }
    void theChannelDecidesTheOpinionTabs()
    {
        QFETCH(QVariant, channel);
        QFETCH(QString, caption);
        QFETCH(QString, groupA);
        QFETCH(bool, academicians);
        QFETCH(bool, secrecy);
        QFETCH(int, warnings);
        // Has to come before openEditor(), which builds the tabs for the channel found in the row.
        db().exec("UPDATE 候选人 SET 提名渠道ID=:C WHERE ID=1", {{"C", channel}});
        openEditor(1);
        auto *opinion = tab<TTabSugg2>();
        QCOMPARE(opinion->TabCaption(), caption);
        // The opinion tab is the last page, and its page title must follow the caption chosen for
        // the channel.
        QCOMPARE(editor->pageControl()->tabText(editor->pageControl()->count() - 1), caption);
        QCOMPARE(shown(opinion->GroupA), !groupA.isEmpty());
        if (!groupA.isEmpty())
            QCOMPARE(opinion->GroupA->title(), groupA);
        QCOMPARE(shown(opinion->GroupB), academicians);
        // the volumes and the grade for every channel, the term for channel 5
        QVERIFY(shown(tab<TTabCompanySugg>()->SecrecyRow));
        QCOMPARE(shown(tab<TTabCompanySugg>()->SecrecyTerm), secrecy);
        // Counts this one text, so other warnings do not disturb the result.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning).count(QStringLiteral("请先设置提名渠道")), warnings);
        if (channel == QVariant(2))
            QCOMPARE(opinion->OpinionCaption->text(), QStringLiteral("对被提名人成就、贡献和学风道德的评价，600字以内"));
        // the layouts the page tour (channel 2) does not show
        if (channel == QVariant(1) || channel == QVariant(5)) {
            editor->resize(780, 640);
            editor->show();
            widgets::PageControl *tabs = editor->pageControl();
            // The casts give the braced list one element type; without them it could not be
            // deduced from two different classes.
            for (TBaseTab *t : {static_cast<TBaseTab *>(opinion), static_cast<TBaseTab *>(tab<TTabCompanySugg>())}) {
                tabs->setCurrentIndex(tabs->indexOf(t));
                // Runs the event loop for a moment, so the tab is laid out and painted before the
                // picture is taken.
                QTest::qWait(10);
                test::GuiEnvironment::saveScreenshot(editor.get(), QStringLiteral("编辑候选人-%1-渠道%2")
                                                                       .arg(t->TabCaption(), channel.toString()));
            }
        }
    }

    void theVolumesAreEnteredBesideTheGrade()
    {
        openEditor(1); // channel 2
        auto *unit = tab<TTabCompanySugg>();
        QVERIFY(shown(unit->Volumes) && shown(unit->cxDBComboBox1) && !shown(unit->SecrecyTerm));
        unit->Volumes->setFocus();
        unit->Volumes->selectAll();
        // The "x" is refused while typing, so the field holds "2" and the save has a plain number
        // to store.
        QTest::keyClicks(unit->Volumes, "2x");
        QCOMPARE(unit->Volumes->text(), QStringLiteral("2")); // a number of volumes only
        pickText(unit->cxDBComboBox1, QStringLiteral("秘密"));
        save();
        QCOMPARE(scalar("SELECT 单位附件册数 || '|' || 单位附件密级 FROM 候选人补充信息 WHERE 候选人ID=1").toString(),
                 QStringLiteral("2|秘密"));
    }

    void noSecrecyMeansNoTerm()
    {
        // The term is shown for channel 5 and not for the default channel 2, so the candidate is
        // switched before the editor opens.
        db().exec("UPDATE 候选人 SET 提名渠道ID=5 WHERE ID=1");
        openEditor(1);
        auto *unit = tab<TTabCompanySugg>();
        db::RecordSet *extra = set("CDSExtraInfo");
        QVERIFY(unit->SecrecyYears->isEnabled()); // 秘密, 10 years
        pickText(unit->cxDBComboBox1, QStringLiteral("不涉密"));
        QVERIFY(!unit->SecrecyYears->isEnabled());
        // The stored term is emptied together with the field; a disabled field that kept its 10
        // would still be saved.
        QVERIFY(extra->value(QStringLiteral("单位密级时限")).isNull());
        QCOMPARE(unit->SecrecyYears->text(), QString());
        pickText(unit->cxDBComboBox1, QStringLiteral("秘密"));
        QVERIFY(unit->SecrecyYears->isEnabled());
        // Choosing 秘密 again enables the field but does not bring the former 10 back; the term has
        // to be entered anew.
        QVERIFY(extra->value(QStringLiteral("单位密级时限")).isNull());
        QCOMPARE(unit->SecrecyYears->text(), QString());
        save();
        // An empty term does not stop the save.
        QCOMPARE(scalar("SELECT 单位附件密级 FROM 候选人补充信息 WHERE 候选人ID=1").toString(), QStringLiteral("秘密"));
    }

    void anotherDepartmentDropsTheAcademician()
    {
        // With channel 1 the group for academicians is shown.
        db().exec("UPDATE 候选人 SET 提名渠道ID=1 WHERE ID=1");
        openEditor(1);
        auto *opinion = tab<TTabSugg2>();
        db::RecordSet *list = opinion->TabDataSet();
        // This set belongs to the environment's data and not to the tab; the tab narrows it by a
        // filter, and the box lists what is left.
        db::RecordSet *academicians = env->data().QueryAcad;
        // Counts in the table itself, so the expected size does not depend on the filter under
        // test.
        auto inDepartment = [this](int department) {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM 院士 WHERE 学部ID=%1").arg(department)).toInt();
        };
        // showing the row narrows the list to its department and keeps its academician
        QCOMPARE(opinion->Academician->count(), inDepartment(1));
        QCOMPARE(opinion->Academician->currentKey().toInt(), 1);
        QCOMPARE(opinion->Grid->model()->index(0, 2).data().toString(),
                 scalar("SELECT 姓名 FROM 院士 WHERE ID=1").toString());

        // findData looks for the key 2 and not for a position, so the order of the departments
        // does not matter.
        test::pick(opinion->cxDBLookupComboBox2, opinion->cxDBLookupComboBox2->findData(2));
        // The academician belonged to department 1 and would no longer be in the narrowed list, so
        // the link is emptied and the box shows no choice.
        QVERIFY(list->value(QStringLiteral("提名院士ID")).isNull());
        QCOMPARE(opinion->Academician->currentIndex(), -1);
        QCOMPARE(academicians->recordCount(), inDepartment(2));
        QCOMPARE(opinion->Academician->count(), inDepartment(2));
        // Index 0 now means the first academician of department 2; the query after the save
        // confirms that department for the stored ID.
        test::pick(opinion->Academician, 0);
        save();
        const int chosen = scalar("SELECT 提名院士ID FROM 候选人提名院士 WHERE 候选人ID=1").toInt();
        QCOMPARE(scalar(QStringLiteral("SELECT 学部ID FROM 院士 WHERE ID=%1").arg(chosen)).toInt(), 2);
        QVERIFY(academicians->filtered()); // the shared list stays narrowed
    }
};

} // namespace

// Hands the test object to the caller, who owns it. The class is local to this source, which is
// also why its moc output is included below.
std::unique_ptr<QObject> makeRecordTabsTest() { return std::make_unique<RecordTabsTest>(); }

#include "RecordTabsTest.moc"
