/*
 * Runs one set of checks over a table of cases, one for each kind of data-bound editor. A case
 * seeds the database, builds its editor on a tab of its own and supplies the user's steps as
 * functions. The test opens the candidate editor with that single tab and watches the record set
 * to tell the user's writes from those a box makes by itself. The remaining tests take single
 * cases from the same table by index to look closer at dates and pictures.
 */
#include "Action.h"
#include "Connection.h"
#include "DBCheckComboBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBImage.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBPopupEdit.h"
#include "DBSpinEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "GuiTestSupport.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "TBaseTab.h"
#include "TFormSplash.h"
#include "TPageCandEdit.h"
#include "TPopUpMonthEdit.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ovra;
using candidates::TBaseTab;
using candidates::TPageCandEdit;
using widgets::Dialogs;

namespace {

// The same colour gives the same bytes again, so a case can compare the stored picture with the
// result of a second call.
QByteArray png(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Uses key presses and not a setter, so the editor sees the change as the user's.
void selectAllAndErase(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
}

// One kind of editor, bound to one column of one of the editor's sets.
struct EditorCase {
    // Also the caption of the tab and the text that names the case when a check fails.
    const char *name;
    const char *seed; // statement that stores the value shown at opening
    // Starts with CDS, because ContractTab derives the name of its data source from the rest.
    const char *set;
    const char *column;
    std::function<QWidget *(TBaseTab *tab, widgets::DataSource *source)> make;
    std::function<void(QWidget *)> refill; // refills the editor's list; empty when it has none
    std::function<void(QWidget *)> change; // one user change
    // Compared through sameValue, so a number here also matches a column that returns it as text.
    QVariant written;                      // what that change writes
    std::function<void(QWidget *)> erase;  // the user empties the editor; empty when it cannot
};

// A tab that holds the one editor of a case.
class ContractTab : public TBaseTab {
public:
    ContractTab(QWidget *owner, const QList<db::RecordSet *> &sets, const EditorCase &c) : TBaseTab(owner)
    {
        auto *source = new widgets::DataSource(nullptr, this);
        // Turns CDSCandidate into DSCandidate. The source is named before bindDataSets runs, so
        // that the sets meet a source that already has its name.
        source->setObjectName(QStringLiteral("DS") + QString::fromLatin1(c.set).mid(3));
        editor = c.make(this, source);
        bindDataSets(sets);
        FTabCaption = QString::fromUtf8(c.name);
    }
    QWidget *editor;
};

// The current year comes first and 1949 last, so one Down key in an empty box chooses the current
// year.
QStringList years()
{
    QStringList list;
    for (int y = QDate::currentDate().year(); y >= 1949; --y)
        list << QString::number(y);
    return list;
}

// The list is built once and lives until the program ends, so references to its cases stay valid.
// Other tests take the date as number 4 and the picture as number 9, so a new case belongs at the
// end.
const std::vector<EditorCase> &cases()
{
    static const std::vector<EditorCase> list = {
        {"text", "UPDATE 候选人 SET 姓名='林清远' WHERE ID=1", "CDSCandidate", "专业专长",
         [](TBaseTab *tab, widgets::DataSource *s) {
             // The seed of this case does not touch the column; open supplies the text 隧道工程 to
             // which the X is added.
             auto *e = new widgets::DBTextEdit(tab);
             e->bind(s, QStringLiteral("专业专长"));
             return e;
         },
         {}, [](QWidget *w) { QTest::keyClicks(w, "X"); }, QStringLiteral("隧道工程X"), selectAllAndErase},
        // a required year list of a record-list tab, on an empty list
        {"year list", "DELETE FROM 候选人科技奖项", "CDSPrize", "获奖年份",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBComboBox(tab);
             e->setEditable(true);
             e->setProperty("tag", 1);
             e->bind(s, QStringLiteral("获奖年份"));
             return e;
         },
         [](QWidget *w) {
             auto *box = static_cast<widgets::DBComboBox *>(w);
             // Clearing takes away the current item, and neither that nor the new items may reach
             // the set.
             box->clear();
             box->addItems(years());
         },
         [](QWidget *w) { QTest::keyClick(w, Qt::Key_Down); }, QString::number(QDate::currentDate().year()),
         [](QWidget *w) { selectAllAndErase(static_cast<QComboBox *>(w)->lineEdit()); }},
        {"fixed list", "UPDATE 候选人 SET 性别='男' WHERE ID=1", "CDSCandidate", "性别",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBComboBox(tab);
             e->addItems({QStringLiteral("男"), QStringLiteral("女")});
             e->bind(s, QStringLiteral("性别"));
             return e;
         },
         [](QWidget *w) {
             auto *box = static_cast<widgets::DBComboBox *>(w);
             box->clear();
             box->addItems({QStringLiteral("男"), QStringLiteral("女")});
         },
         [](QWidget *w) { QTest::keyClick(w, Qt::Key_Down); }, QStringLiteral("女"), {}},
        {"lookup list", "UPDATE 候选人 SET 拟提名学部ID=8 WHERE ID=1", "CDSCandidate", "拟提名学部ID",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBLookupComboBox(tab);
             // The items come from a query shared through the global data, and refilling reopens
             // it. Key 8 is stored, so one Down key moves to the next department, 9.
             e->setListSource(shell::TGlobalData::instance()->QueryAllDepartment, QStringLiteral("ID"),
                              {QStringLiteral("名称")});
             e->bind(s, QStringLiteral("拟提名学部ID"));
             return e;
         },
         [](QWidget *) { shell::TGlobalData::instance()->QueryAllDepartment->reopen(); },
         [](QWidget *w) { QTest::keyClick(w, Qt::Key_Down); }, 9, {}},
        {"date", "UPDATE 候选人 SET 出生日期='1965-03-07 00:00:00' WHERE ID=1", "CDSCandidate", "出生日期",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBDateEdit(tab);
             e->bind(s, QStringLiteral("出生日期"));
             return e;
         },
         {},
         [](QWidget *w) {
             // The typed date is written only when flush confirms it, so ten typed characters
             // count as one write.
             auto *date = static_cast<widgets::DBDateEdit *>(w);
             selectAllAndErase(date->lineEdit());
             QTest::keyClicks(date->lineEdit(), "1966/06/06");
             date->flush();
         },
         QStringLiteral("1966-06-06 00:00:00"),
         [](QWidget *w) {
             auto *date = static_cast<widgets::DBDateEdit *>(w);
             selectAllAndErase(date->lineEdit());
             date->flush();
         }},
        {"month", "INSERT INTO 候选人主要学历 (候选人ID, 序号, 学校, 开始年月) VALUES (1, 1, '澄川大学', '2001.3')",
         "CDSSchoolRecord", "开始年月",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBPopupEdit(tab);
             e->setOnPopup([tab](widgets::DBPopupEdit *f) { tab->MonthPopupEditPropertiesPopup(f); });
             e->bind(s, QStringLiteral("开始年月"));
             return e;
         },
         {},
         [](QWidget *w) {
             // The popup opens on the stored 2001.3, and the button for month 12 keeps the year,
             // which gives 2001.12.
             static_cast<widgets::DBPopupEdit *>(w)->showPopup();
             QTest::mouseClick(candidates::TPopUpMonthEdit::instance()->monthButton(12), Qt::LeftButton);
         },
         QStringLiteral("2001.12"), {}},
        {"memo", "UPDATE 候选人补充信息 SET 单位审核意见='同意' WHERE 候选人ID=1", "CDSExtraInfo", "单位审核意见",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBMemo(tab);
             e->bind(s, QStringLiteral("单位审核意见"));
             return e;
         },
         {},
         [](QWidget *w) {
             // The cursor goes to the end first, so the letter follows the stored text.
             QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(w, Qt::Key_A);
         },
         QStringLiteral("同意a"), selectAllAndErase},
        {"check list", "UPDATE 候选人 SET 专业专长='甲' WHERE ID=1", "CDSCandidate", "专业专长",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBCheckComboBox(tab);
             e->setItems({QStringLiteral("甲"), QStringLiteral("乙")});
             e->bind(s, QStringLiteral("专业专长"));
             return e;
         },
         [](QWidget *w) { static_cast<widgets::DBCheckComboBox *>(w)->setItems({QStringLiteral("甲"), QStringLiteral("乙")}); },
         [](QWidget *w) { static_cast<widgets::DBCheckComboBox *>(w)->setChecked(QStringLiteral("乙"), true); },
         QStringLiteral("甲,乙"),
         [](QWidget *w) {
             // Both items have to be unticked, since the change before this step left 甲 and 乙
             // ticked.
             auto *box = static_cast<widgets::DBCheckComboBox *>(w);
             box->setChecked(QStringLiteral("甲"), false);
             box->setChecked(QStringLiteral("乙"), false);
         }},
        {"number", "UPDATE 候选人 SET 民族ID=1 WHERE ID=1", "CDSCandidate", "民族ID",
         [](TBaseTab *tab, widgets::DataSource *s) {
             // Stored is 1, so one Up key gives 2. Setting the range again counts as the refill,
             // as it too could make the box report a value.
             auto *e = new widgets::DBSpinEdit(tab);
             e->bind(s, QStringLiteral("民族ID"));
             return e;
         },
         [](QWidget *w) { static_cast<widgets::DBSpinEdit *>(w)->setRange(-1, 99); },
         [](QWidget *w) { QTest::keyClick(w, Qt::Key_Up); }, 2, selectAllAndErase},
        {"image", "UPDATE 候选人补充信息 SET 照片=NULL WHERE 候选人ID=1", "CDSExtraInfo", "照片",
         [](TBaseTab *tab, widgets::DataSource *s) {
             auto *e = new widgets::DBImage(tab);
             e->bind(s, QStringLiteral("照片"));
             return e;
         },
         {}, [](QWidget *w) { static_cast<widgets::DBImage *>(w)->setImageBytes(png(Qt::red)); }, png(Qt::red),
         [](QWidget *w) { static_cast<widgets::DBImage *>(w)->setImageBytes({}); }},
    };
    return list;
}

// Pictures are compared byte by byte, because turning binary data into text can lose differences.
// Other values are compared as text, so the number 2 and the text 2 are equal.
bool sameValue(const QVariant &have, const QVariant &want)
{
    if (want.typeId() == QMetaType::QByteArray)
        return have.toByteArray() == want.toByteArray();
    return have.toString() == want.toString();
}

// The editor contract, for every kind of data-bound editor: showing a value
// or refilling a list writes nothing; one user change is one write; an
// emptied editor writes null.
class EditorContractTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::GuiEnvironment> env;
    // The month case reaches this picker through instance(), so it has to exist before the popup
    // is opened.
    std::unique_ptr<candidates::TPopUpMonthEdit> picker;
    std::unique_ptr<TPageCandEdit> editor;

    // Everything is stored before the page is created, because the editor reads its record when it
    // opens. The factory keeps a reference to the case, so the case must outlive the registration;
    // those from cases() do.
    void open(const EditorCase &c)
    {
        editor.reset();
        env->data().connection().exec(QString::fromUtf8(c.seed));
        // Fills the column only where it is null, so the seed of the check list, which stores 甲 in
        // the same column, is kept.
        env->data().connection().exec(QStringLiteral("UPDATE 候选人 SET 专业专长='隧道工程' WHERE ID=1 AND 专业专长 IS NULL"));
        // The tabs registered before are dropped, so the tab of this case is the only one and
        // editorOf can take the first.
        candidates::EditorTabCatalog::clear();
        candidates::EditorTabCatalog::add(
            [&c](QWidget *o, const QList<db::RecordSet *> &s) { return new ContractTab(o, s, c); });
        editor.reset(static_cast<TPageCandEdit *>(shell::TBasePage::create<TPageCandEdit>(nullptr, 1)));
    }
    bool saveEnabled()
    {
        editor->saveAction()->evaluate();
        return editor->saveAction()->isEnabled();
    }
    QWidget *editorOf() { return static_cast<ContractTab *>(editor->tabs().front())->editor; }

private slots:
    void initTestCase() { shell::TFormSplash(); } // sets the date boxes' texts, as at start-up
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel("1");
        picker = std::make_unique<candidates::TPopUpMonthEdit>();
        Dialogs::clearShown();
    }
    // The editor is closed before the picker and the database it uses. The catalogue is emptied so
    // that no factory is left for the next test.
    void cleanup()
    {
        editor.reset();
        picker.reset();
        env.reset();
        candidates::EditorTabCatalog::clear();
    }

    void everyKindWritesOnlyWhatTheUserDid()
    {
        for (const EditorCase &c : cases()) {
            // The framework calls init and cleanup once for the whole test, so the loop repeats
            // them to give every case a fresh database and an empty message log.
            cleanup();
            init();
            open(c);
            const char *name = c.name;
            db::RecordSet *set = editor->dataSet(QString::fromLatin1(c.set));
            const int column = set->columnIndex(QString::fromUtf8(c.column));
            const int rows = set->recordCount();
            // A failed check returns from this lambda only, so the loop goes on and may report
            // further failures for the same case.
            auto untouched = [&] {
                QVERIFY2(set->state() == db::DataSetState::Browse, name);
                QVERIFY2(set->changeCount() == 0, name);
                QVERIFY2(set->recordCount() == rows, name); // no phantom row on an empty list
                QVERIFY2(!saveEnabled(), name);
            };
            untouched();
            if (c.refill) {
                c.refill(editorOf());
                untouched();
            }
            // The spy starts after the refill, so it counts only what the user's change causes.
            QSignalSpy writes(set, &db::RecordSet::fieldChanged);
            c.change(editorOf());
            int own = 0;
            // Only writes to the case's own column are counted, because one change may set other
            // columns as well.
            for (const auto &args : writes)
                own += args.at(0).toInt() == column;
            QVERIFY2(own == 1, qPrintable(QStringLiteral("%1: %2 writes").arg(name).arg(own)));
            QVERIFY2(sameValue(set->value(column), c.written), qPrintable(QStringLiteral("%1: %2").arg(name, set->value(column).toString())));
            QVERIFY2(saveEnabled(), name);
            if (c.erase) {
                c.erase(editorOf());
                // An emptied editor must leave null and not an empty text, or the column would no
                // longer count as missing.
                QVERIFY2(db::NullRule::isNull(set->value(column)), name);
            }
            QVERIFY2(Dialogs::shown().empty(), name);
        }
    }

    void aBadDateIsRefusedAndTheStoredDateStays()
    {
        open(cases()[4]);
        auto *date = static_cast<widgets::DBDateEdit *>(editorOf());
        QVERIFY(!date->hasCalendar()); // built on first use only
        selectAllAndErase(date->lineEdit());
        QTest::keyClicks(date->lineEdit(), "1966/13/45");
        QVERIFY(saveEnabled()); // typed, not yet confirmed
        // The month 13 is no valid date, so flush answers false and the set is not touched.
        QVERIFY(!date->flush());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning), QStringList{"您输入日期不正确"});
        db::RecordSet *c = editor->dataSet(QStringLiteral("CDSCandidate"));
        QCOMPARE(c->value(QStringLiteral("出生日期")).toString(), QStringLiteral("1965-03-07 00:00:00"));
        // The box falls back to the stored date in its display form: 1965-03-07 is shown as
        // 1965/03/07.
        QCOMPARE(date->text(), QStringLiteral("1965/03/07"));
        QCOMPARE(c->changeCount(), 0);
        QVERIFY(!saveEnabled());
    }

    void typedDateSurvivesOtherEditsAndIsSavedByTheCommand()
    {
        const EditorCase &dateCase = cases()[4];
        open(dateCase);
        auto *date = static_cast<widgets::DBDateEdit *>(editorOf());
        selectAllAndErase(date->lineEdit());
        QTest::keyClicks(date->lineEdit(), "1966/06/06");
        // another editor starts the editing of the row: the typed text stays
        QTest::keyClicks(editor->nameEdit(), "X");
        // When a row enters editing the boxes may be told to show their values again, which must
        // not overwrite text that is still being typed.
        QCOMPARE(date->text(), QStringLiteral("1966/06/06"));
        // 保存 reached without leaving the box (a shortcut)
        editor->saveAction()->evaluate();
        // Nothing has called flush, so the save itself has to confirm the typed date before it
        // writes the row.
        editor->saveAction()->trigger();
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
        QCOMPARE(env->data().connection().scalar("SELECT 出生日期 FROM 候选人 WHERE ID=1").toString(),
                 QStringLiteral("1966-06-06 00:00:00"));
    }

    void thePictureIsDecodedOnce()
    {
        open(cases()[9]);
        auto *image = static_cast<widgets::DBImage *>(editorOf());
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        // The picture is stored past the editor, and only the reopen below brings it into the set.
        env->data().connection().exec("UPDATE 候选人补充信息 SET 照片=:P WHERE 候选人ID=1", {{"P", png(Qt::blue)}});
        extra->reopen();
        QVERIFY(image->hasImage());
        // other columns change, the row is posted, the changes dropped: the same picture
        extra->edit();
        extra->setValue(QStringLiteral("单位审核意见"), QStringLiteral("同意"));
        extra->post();
        extra->cancelUpdates();
        // The seed stored no picture, so the single decoding is the one after the reopen. The
        // steps since then left the bytes alone and must not cause another.
        QCOMPARE(image->decodeCount(), 1);
    }
};

} // namespace

// Gives other sources a way to create the test, whose class is hidden in an unnamed namespace.
std::unique_ptr<QObject> makeEditorContractTest() { return std::make_unique<EditorContractTest>(); }

#include "EditorContractTest.moc"
