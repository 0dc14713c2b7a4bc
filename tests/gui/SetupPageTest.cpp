/*
 * Exercises the setup page, where the nomination channel, its department and an optional named
 * unit are stored and, after a question, copied to the candidates. Each test writes its starting
 * settings, opens the page on them, changes its widgets and runs the save action. It then compares
 * the settings, the candidate rows and the dialogs shown. Settings have to be written before the
 * page opens, and the answer has to be queued before the save that asks for it.
 */
#include "Action.h"
#include "Connection.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "TPageSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

class SetupPageTest : public QObject {
    Q_OBJECT
private:
    // The page starts from the stored settings, so each test prepares them first. The caller owns
    // the page and drops it before its environment.
    std::unique_ptr<management::TPageSetup> openPage()
    {
        return std::unique_ptr<management::TPageSetup>(
            static_cast<management::TPageSetup *>(shell::TBasePage::create<management::TPageSetup>(nullptr, 0)));
    }
    // findData() gives -1 for a channel that is not offered, which would clear the selection
    // without an error.
    static void choose(management::TPageSetup &page, int channel)
    {
        page.channelList()->setCurrentIndex(page.channelList()->findData(channel));
    }
    int count(test::GuiEnvironment &env, const QString &sql)
    {
        return env.data().connection().scalar(sql).toInt();
    }
    QString setting(test::GuiEnvironment &env, const char *key) { return env.data().ReadSetting(QString::fromUtf8(key)); }

private slots:
    void init() { Dialogs::clearShown(); }

    void channelOneStoresNoDepartmentAndNoUnit()
    {
        test::GuiEnvironment env;
        env.setChannel("5", "1");
        env.data().WriteSetting("推荐单位名称", "某推荐单位");
        env.data().WriteSetting("推荐单位负责人", "王五");
        auto page = openPage();
        QVERIFY(page->namedUnit()->isChecked());
        choose(*page, 1);
        QVERIFY(!page->departmentList()->isVisibleTo(page.get()));
        // Declining stops only the copying to the candidates. The settings checked below are
        // stored all the same.
        Dialogs::queueAnswer(false);
        page->saveAction()->execute();
        QCOMPARE(setting(env, "遴选部门类别ID"), "1");
        // Channel 1 has no department, which is stored as -1 and not as an empty value.
        QCOMPARE(setting(env, "遴选部门ID"), "-1");
        QCOMPARE(setting(env, "是否提名单位"), "0");
        QCOMPARE(setting(env, "推荐单位名称"), "某推荐单位"); // untouched without a unit
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question).size(), 1);
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人 WHERE 提名渠道ID = 1"), 0); // declined
    }

    void savingWithoutAChangeAsksNothing()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        // The page opens on 82 and saves 82 again. With no difference there is nothing to apply to
        // the candidates, hence no question.
        env.data().WriteSetting("遴选部门ID", "82");
        auto page = openPage();
        QCOMPARE(page->departmentList()->currentData().toInt(), 82);
        QVERIFY(!page->departmentList()->isEnabled());
        page->saveAction()->execute();
        QVERIFY(Dialogs::shown().empty());
    }

    void switchingChannelSelectsItsFirstDepartmentAndMovesEveryCandidate()
    {
        test::GuiEnvironment env;
        env.setChannel("5");
        // Adds a committee that points to department 1, so the test can see that the save moves it
        // to the new department as well.
        env.data().connection().exec("INSERT INTO 遴选委员会 (名称, 遴选部门ID) VALUES ('不分组', 1)");
        auto page = openPage();
        choose(*page, 2);
        // The expected department is the first by 编码, not by ID, so the page has to list its
        // departments in that order.
        const int first = env.data().connection()
                              .scalar("SELECT ID FROM 视图省市部委 WHERE 提名渠道ID=2 ORDER BY 编码 LIMIT 1")
                              .toInt();
        QCOMPARE(page->departmentList()->currentIndex(), 0);
        QCOMPARE(page->departmentList()->currentData().toInt(), first);
        Dialogs::queueAnswer(true);
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"您确定信息应用到所有候选人？"});
        // Both counts ignore the deletion mark, so a deleted candidate that was left behind would
        // make them differ.
        QCOMPARE(count(env, QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 提名渠道ID = 2 AND 遴选部门ID = %1").arg(first)),
                 count(env, "SELECT COUNT(*) FROM 候选人")); // deleted ones too
        QCOMPARE(count(env, QStringLiteral("SELECT 遴选部门ID FROM 遴选委员会")), first);
    }

    void aUnitNeedsNameAndPersonInCharge()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        auto page = openPage();
        page->namedUnit()->click();
        QVERIFY(page->unitName()->isEnabled());
        page->unitName()->setText("中国某某学会");
        // A person in charge made of spaces counts as missing. The refusal comes before anything
        // is written, so the unit name, though filled in, is not stored either.
        page->unitPerson()->setText("  ");
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"请填写完整各项信息"});
        QCOMPARE(setting(env, "是否提名单位"), "0");
        QCOMPARE(setting(env, "推荐单位名称"), "");
    }

    void changingOnlyThePersonAsksOnceAndBindsTheTexts()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "1");
        env.data().WriteSetting("遴选部门ID", "82");
        env.data().WriteSetting("推荐单位名称", "中国某某学会");
        env.data().WriteSetting("推荐单位负责人", "张三");
        auto page = openPage();
        // The quote in the name must be stored as plain text. The query below doubles it only
        // because it is written inside an SQL literal.
        page->unitPerson()->setText("李四'); DROP TABLE x;");
        Dialogs::queueAnswer(true);
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question).size(), 1);
        // All three candidates receive the new person together with the unchanged unit name.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人 WHERE 推荐单位负责人 = '李四''); DROP TABLE x;' "
                            "AND 推荐单位名称 = '中国某某学会'"),
                 3);
    }

    void withoutCandidatesNothingIsAsked()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        // Marking everyone as deleted leaves nobody to apply the change to, so the question is
        // dropped while the new channel is still stored.
        env.data().connection().exec("UPDATE 候选人 SET 是否删除 = '是'");
        auto page = openPage();
        choose(*page, 5);
        QCOMPARE(page->departmentList()->currentText(), QStringLiteral("特别提名小组"));
        page->saveAction()->execute();
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(setting(env, "遴选部门类别ID"), "5");
    }
};

} // namespace

// Gives other source files access to the test class, which is local to this one.
std::unique_ptr<QObject> makeSetupPageTest() { return std::make_unique<SetupPageTest>(); }

#include "SetupPageTest.moc"
