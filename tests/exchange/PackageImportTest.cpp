/*
 * Exercises the import of candidate packages from a sender's database into a receiver's, comparing
 * rows, questions, backups and error texts with what each situation calls for. Most tests build an
 * Exchange, export a package, change the package or the receiver through SQL, import, and then
 * read the receiver again. Scripted answers stand in for the user and record what was asked.
 * importAll throws when it fails, while importFiles records an error text for each failed file and
 * goes on, so tests use the one or the other depending on what they check. Where nothing may
 * change, a snapshot taken just before the import is compared with one taken after it.
 */
#include "AppError.h"
#include "BackupPolicy.h"
#include "BackupStore.h"
#include "CandidateFactory.h"
#include "CompletenessCheck.h"
#include "ExchangeProgress.h"
#include "Connection.h"
#include "ExchangeTestSupport.h"
#include "ImportPlanner.h"
#include "PackageExport.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "ImportPlanner.h"
#include "PackageTables.h"
#include "RowCopy.h"
#include "Statement.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace ovra;
using exchange::PackageExport;
using exchange::PackageFile;
using exchange::PackageImport;
using exchange::PackageTables;
using Question = exchange::ExchangeQuestions::Question;

namespace {

// The databases use this password, and so do the packages unless a test picks another on purpose.
const QString kPassword = QString::fromLatin1(test::kPassword);

// A sender with candidates and a receiver of another channel, both of
// selecting department 82. The receiver is backed up before every
// destructive step, as the program does for the user's database.
struct Exchange {
    // Members are built in this order and destroyed in reverse: the store needs the open
    // receiver's path, and the folder has to outlive the connections whose files lie in it.
    test::TestDatabase t;
    std::unique_ptr<db::Connection> sender = t.delivered(QStringLiteral("sender.mdb"));
    std::unique_ptr<db::Connection> receiver = t.delivered(QStringLiteral("receiver.mdb"));
    nomination::BackupStore store{receiver->path(), {}, nomination::BackupRetention(10, 30)};
    test::ScriptedQuestions questions;

    Exchange()
    {
        // The three texts are channel, department and unit flag. The channels 2 and 5 differ while
        // both sides select for 82, so a test can see which of the values come from the receiver.
        test::setSettings(*sender, QStringLiteral("2"), QStringLiteral("82"), QStringLiteral("0"));
        test::setSettings(*receiver, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        // The policy is switched by static calls rather than per object, so two Exchange objects
        // should not be alive at once: the first to go would switch it off for the other.
        nomination::BackupPolicy::enable(store, kPassword);
    }
    // Runs before the members are destroyed, so the policy is off by the time its store goes.
    ~Exchange() { nomination::BackupPolicy::disable(); }
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;
    QList<nomination::BackupEntry> backups() const { return store.list(kPassword); }
    // Packages that exist side by side in one test need different names, since they share the
    // folder.
    QString exportPackage(const QList<qint64> &ids, const QString &name = QStringLiteral("package.mdb"))
    {
        const QString path = t.path(name);
        PackageExport(*sender, kPassword).write(ids, path);
        return path;
    }
    // Opening checks the package and importing copies it. A failure in either step reaches the
    // test as an exception, not as a recorded error text.
    PackageImport::Result importAll(const QString &path)
    {
        const auto package = PackageFile::open(path, kPassword);
        return PackageImport(*receiver, questions).importAll(*package);
    }
    // Counts the candidates not marked deleted; one kept as history with the same number does not
    // show here.
    qint64 liveCount(const QString &number)
    {
        return receiver->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除 = '否' AND 证件号码 = :N"),
                                {{QStringLiteral("N"), number}}).toLongLong();
    }
};

QString numberOf(db::Connection &c, qint64 id)
{
    return c.scalar(QStringLiteral("SELECT 证件号码 FROM 候选人 WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).toString();
}

// Finds the live candidate with this number. IDs differ between sender and receiver, so the number
// is what connects the two. Without a match the empty result converts to 0, which no test takes
// for a real ID.
qint64 idByNumber(db::Connection &c, const QString &number)
{
    return c.scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' AND 证件号码 = :N"), {{QStringLiteral("N"), number}})
        .toLongLong();
}

} // namespace

// Sends two complete candidates and compares the receiver's rows with the sender's, table by
// table. Columns the import may set anew are left out of the comparison and checked on their own.
TEST(PackageImport, RoundTripKeepsEveryValueOfEveryTable)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender, {2048, 0, 2});
    const qint64 a = factory.add(1);
    const qint64 b = factory.add(2);
    const QString path = x.exportPackage({a, b});
    const auto result = x.importAll(path);
    EXPECT_EQ(result.added, 2);
    EXPECT_TRUE(result.backup.isEmpty()) << "nothing was replaced";
    EXPECT_TRUE(x.backups().isEmpty());
    auto package = db::Connection::openPackage(path, kPassword);

    for (qint64 sent : {a, b}) {
        // The receiver numbers its own rows, so the local ID is looked up again through the
        // identity number.
        const qint64 local = idByNumber(*x.receiver, numberOf(*x.sender, sent));
        ASSERT_GT(local, 0);
        const QVariantMap sentId{{QStringLiteral("ID"), sent}};
        const QVariantMap localId{{QStringLiteral("ID"), local}};
        // The expected UUID is read from the package, not from the sender, because the package is
        // what the receiver has to match.
        const QString uuid = package->scalar(QStringLiteral("SELECT 候选人UUID FROM 候选人 WHERE ID = :ID"), sentId).toString();
        // These columns may rightly differ from the sender's: the key, the UUID, and the
        // department and channel taken from the receiver.
        const QStringList mapped{QStringLiteral("ID"), QStringLiteral("候选人UUID"), QStringLiteral("遴选部门ID"),
                                 QStringLiteral("提名渠道ID")};
        EXPECT_EQ(test::rowsOf(*x.receiver, QStringLiteral("候选人"), QStringLiteral("ID = :ID"), localId, mapped),
                  test::rowsOf(*x.sender, QStringLiteral("候选人"), QStringLiteral("ID = :ID"), sentId, mapped));
        EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT 候选人UUID FROM 候选人 WHERE ID = :ID"), localId).toString(), uuid);
        EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT 遴选部门ID || '/' || 提名渠道ID FROM 候选人 WHERE ID = :ID"), localId)
                      .toString(),
                  QStringLiteral("82/5"))
            << "the receiver's department and channel";

        // The child rows' own key and both links to the candidate are left out; the count below
        // checks the UUID link separately.
        const QStringList links{QStringLiteral("ID"), QStringLiteral("候选人ID"), QStringLiteral("候选人UUID")};
        for (const QString &table : PackageTables::children()) {
            const QStringList received = test::rowsOf(*x.receiver, table, QStringLiteral("候选人ID = :ID"), localId, links);
            // Two empty lists would also compare equal, so the comparison below means something
            // only when rows arrived.
            EXPECT_FALSE(received.isEmpty()) << table.toStdString();
            EXPECT_EQ(received, test::rowsOf(*x.sender, table, QStringLiteral("候选人ID = :ID"), sentId, links)) << table.toStdString();
            EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID = :ID AND 候选人UUID <> :U").arg(table),
                                         {{QStringLiteral("ID"), local}, {QStringLiteral("U"), uuid}}).toInt(),
                      0)
                << table.toStdString();
        }
    }
}

// Imports one package several times over a changed local copy. The answer no must leave everything
// alone, the answer yes must replace the candidate and its rows after a backup, and a number in
// another letter case must still be recognised.
TEST(PackageImport, DuplicateNumbersAskAndTheAnswerDecides)
{
    Exchange x;
    // A name full of quotes and SQL must arrive as plain text, both in the stored row and in the
    // question shown to the user.
    const QString name = QStringLiteral("O'Neil\"); DELETE FROM 候选人;--");
    const qint64 sent = test::CandidateFactory(*x.sender).add(7, {{QStringLiteral("姓名"), name}});
    const QString number = numberOf(*x.sender, sent);
    const QString path = x.exportPackage({sent});
    x.importAll(path);
    // the local copy gets changed, and a deleted candidate with the number is kept as history
    const qint64 local = idByNumber(*x.receiver, number);
    // The changed name makes the two outcomes tell apart: it stays after a no and gives way to the
    // package's name after a yes.
    x.receiver->exec(QStringLiteral("UPDATE 候选人 SET 姓名 = '本地' WHERE ID = :ID"), {{QStringLiteral("ID"), local}});
    // Seed 7 again gives the same number, so the receiver now holds two rows with it, one live and
    // one deleted.
    test::CandidateFactory(*x.receiver).add(7, {{QStringLiteral("是否删除"), QStringLiteral("是")}});
    ASSERT_EQ(x.questions.count(Question::Replace), 0) << "no duplicate on the first import";

    // No: the local candidate and all its rows stay
    const QStringList before = test::snapshot(*x.receiver);
    x.questions.replace = false;
    auto result = x.importAll(path);
    EXPECT_EQ(result.skipped, 1);
    ASSERT_EQ(x.questions.count(Question::Replace), 1);
    // The question shows the name from the package; the local row is called 本地 by now.
    EXPECT_EQ(x.questions.asked.back().second, QStringLiteral("候选人%1[证件号码：%2]的信息已存在，是否替换现有数据？").arg(name, number));
    EXPECT_EQ(test::snapshot(*x.receiver), before);
    EXPECT_TRUE(x.backups().isEmpty()) << "nothing replaced, nothing backed up";

    // Yes, twice: one candidate with the number, the package's, and a dated backup of the state before each
    x.questions.replace = true;
    // The second round replaces what the first one brought in, so replacing must also work on an
    // imported candidate.
    for (int round = 0; round < 2; ++round) {
        result = x.importAll(path);
        EXPECT_EQ(result.replaced, 1);
        const QList<nomination::BackupEntry> made = x.backups();
        ASSERT_EQ(made.size(), round + 1);
        // The list has the newest backup first, so its first entry must be the one this import
        // reports.
        EXPECT_EQ(result.backup, made.first().path);
        EXPECT_EQ(made.first().reason, QStringLiteral("导入替换数据之前"));
        EXPECT_EQ(made.first().state, nomination::BackupEntry::State::Sound);
    }
    // Counts without regard to the deletion mark. Two rows had the number before the first
    // replacement, and only the package's one may be left.
    EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 证件号码 = :N"), {{QStringLiteral("N"), number}}).toInt(), 1)
        << "the deleted one went with it";
    const qint64 replaced = idByNumber(*x.receiver, number);
    // The replacement is a new row with a higher ID, not the old row rewritten.
    EXPECT_GT(replaced, local);
    EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID = :ID"), {{QStringLiteral("ID"), replaced}}).toString(), name);
    // The sender holds only this candidate so far, so whole-table counts can be compared: child
    // rows left over from a replaced candidate would make the receiver's count larger.
    for (const QString &table : PackageTables::children())
        EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(),
                  x.sender->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt())
            << table.toStdString() << ": one copy, no orphans";
    // The result is that of the second round. Its backup holds one row with the number, while the
    // state before the first round had two, so the count shows which state was saved.
    auto copy = db::Connection::open(result.backup, kPassword);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 证件号码 = :N"), {{QStringLiteral("N"), number}}).toInt(), 1)
        << "the copy holds the state before the second replacing import";

    // a number that differs only in the letter's case is the same number
    const qint64 lower = test::CandidateFactory(*x.sender).add(8);
    // Gives the receiver's candidate the number of the one about to be sent, in lower case, so
    // only the letter case differs.
    x.receiver->exec(QStringLiteral("UPDATE 候选人 SET 证件号码 = lower(:N) WHERE ID = :ID"),
                     {{QStringLiteral("N"), numberOf(*x.sender, lower)}, {QStringLiteral("ID"), replaced}});
    x.questions.replace = false;
    x.importAll(x.exportPackage({lower}, QStringLiteral("lower.mdb")));
    // One question for the no, two for the rounds answered yes and one for the lower-case number;
    // the first import asked nothing.
    EXPECT_EQ(x.questions.count(Question::Replace), 4);
}

// The plan seeks the package's numbers and groups in the local database
// through their indexes: its cost follows the package, not the receiver.
TEST(PackageImport, ThePlanSeeksOnlyThePackagesCandidatesAndGroupsLocally)
{
    Exchange x;
    test::CandidateFactory sent(*x.sender);
    sent.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 2);
    sent.addCommittee(QStringLiteral("{G2}"), QStringLiteral("第二组"), 1);
    const QString path = x.exportPackage({sent.add(1), sent.add(2)});
    test::CandidateFactory local(*x.receiver);
    local.addCommittee(QStringLiteral("{G1}"), QStringLiteral("本地组"), 1);
    // Local seeds 2 to 4 meet package seeds 1 and 2, so only seed 2 overlaps. Seeds 3 and 4 are
    // rows the plan has no reason to read.
    for (int seed = 2; seed <= 4; ++seed)
        local.add(seed);
    const auto package = PackageFile::open(path, kPassword);
    exchange::ImportPlan plan;
    // The steps are collected while the lambda runs. It assigns the plan to the variable outside,
    // so that one run serves both the checks of the plan and those of its queries.
    const QStringList steps =
        test::plannedSteps(*x.receiver, [&] { plan = exchange::ImportPlanner(*x.receiver).planAll(*package); });
    ASSERT_EQ(plan.entries.size(), 2);
    EXPECT_EQ(plan.count(exchange::ImportPlan::Action::Replace), 1) << "seed 2 is there";
    EXPECT_TRUE(plan.committee.offered);
    // {G1} exists on both sides and counts as replaced; {G2} is only in the package and counts as
    // new.
    EXPECT_EQ(plan.committee.groupsReplaced, 1);
    EXPECT_EQ(plan.committee.groupsNew, 1);
    // Finding no scan would also be true if the planner queried nothing, so an index search must
    // be seen for each of the two tables.
    bool soughtCandidate = false;
    bool soughtGroup = false;
    for (const QString &step : steps) {
        // Tested as a prefix, so a scan of a child table whose name begins with 候选人, or of the
        // committee members' table, fails as well.
        EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN 候选人")) || step.startsWith(QStringLiteral("SCAN 遴选委员会")))
            << step.toStdString();
        // The candidates must be found through an index of their own, because a search by primary
        // key reads differently. For the groups either kind of search will do.
        soughtCandidate = soughtCandidate || step.startsWith(QStringLiteral("SEARCH 候选人 USING INDEX"));
        soughtGroup = soughtGroup || step.startsWith(QStringLiteral("SEARCH 遴选委员会 USING"));
    }
    EXPECT_TRUE(soughtCandidate && soughtGroup) << steps.join(QLatin1Char(';')).toStdString();
}

// A local row with the same number but marked deleted must neither raise a question nor be removed
// when the package's candidate is added.
TEST(PackageImport, ALocalCandidateMarkedDeletedIsNoDuplicate)
{
    Exchange x;
    const qint64 sent = test::CandidateFactory(*x.sender).add(7);
    const QString number = numberOf(*x.sender, sent);
    const QString path = x.exportPackage({sent});
    // Seed 8 is another person; giving it the sent number makes the number the only thing the two
    // rows share.
    const qint64 deleted = test::CandidateFactory(*x.receiver).add(8, {{QStringLiteral("证件号码"), number},
                                                                        {QStringLiteral("是否删除"), QStringLiteral("是")}});
    const auto result = x.importAll(path);
    EXPECT_EQ(x.questions.count(Question::Replace), 0);
    EXPECT_EQ(result.added, 1);
    // Only the new row is counted here; the deleted one is checked by its ID next.
    EXPECT_EQ(x.liveCount(number), 1);
    EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT 是否删除 FROM 候选人 WHERE ID = :ID"), {{QStringLiteral("ID"), deleted}}).toString(),
              QStringLiteral("是"))
        << "kept as history while no live candidate has the number";
}

// Runs the same package against receivers with different settings. The sender is always channel 2,
// unit flag 0 and department 82, so each case shows which of the receiver's settings decides
// whether the committee is offered.
TEST(PackageImport, CommitteeIsOfferedOnlyToTheSameSelectingDepartment)
{
    struct Case {
        const char *channel;
        const char *unit;
        const char *department;
        bool offered;
    };
    // The first two cases are offered the committee. The others each change one setting from the
    // first case: department 83, channel 1, or unit flag 1.
    for (const Case &k : {Case{"5", "0", "82", true}, Case{"2", "0", "82", true}, Case{"5", "0", "83", false},
                          Case{"1", "0", "82", false}, Case{"5", "1", "82", false}}) {
        Exchange x;
        // setSettings takes the department before the unit flag, in a different order from the
        // fields of Case.
        test::setSettings(*x.receiver, QString::fromLatin1(k.channel), QString::fromLatin1(k.department), QString::fromLatin1(k.unit));
        test::CandidateFactory sender(*x.sender);
        sender.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 3);
        sender.addCommittee(QStringLiteral("{G2}"), QStringLiteral("第二组"), 2);
        const QString path = x.exportPackage({sender.add(1)});
        // locally: an older {G1} with other members, a group of its own, and
        // a member of {G2} whose group is not here (kept: only a local group's
        // members go with it)
        test::CandidateFactory local(*x.receiver);
        // {G0} exists only locally and must stay in both outcomes, while {G1} loses its five old
        // members when the committee is accepted.
        local.addCommittee(QStringLiteral("{G0}"), QStringLiteral("本地组"), 1);
        local.addCommittee(QStringLiteral("{G1}"), QStringLiteral("旧的第一组"), 5);
        // This member has a group UUID but no group ID, so it belongs to no group row in this
        // database.
        x.receiver->exec(QStringLiteral("INSERT INTO 遴选委员会成员 (遴选委员会UUID, 姓名) VALUES ('{G2}', '孤立成员')"));
        x.questions.committee = true;
        // Compared as QByteArray so that the text counts and not the address of the literal.
        if (QByteArray(k.department) == "83") {
            // the departments by the names this database knows, an unknown one by its ID
            const auto package = PackageFile::open(path, kPassword);
            // The planner only reads, so the reason can be asked for before the import without
            // affecting it.
            EXPECT_EQ(exchange::ImportPlanner(*x.receiver).planAll(*package).committee.reason,
                      QStringLiteral("数据文件来自其他遴选部门（中国科学技术协会，本机为 中国机械工程学会）。"));
            // The ID stays changed for the import below, which is still refused the committee
            // because 99999 is not the sender's department either.
            x.receiver->exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = '99999' WHERE 字段 = '遴选部门ID'"));
            EXPECT_EQ(exchange::ImportPlanner(*x.receiver).planAll(*package).committee.reason,
                      QStringLiteral("数据文件来自其他遴选部门（中国科学技术协会，本机为 遴选部门ID 99999）。"));
        }
        const auto result = x.importAll(path);
        SCOPED_TRACE(std::string(k.channel) + "/" + k.unit + "/" + k.department);
        // Where the committee is not offered, the user is not even asked, although the scripted
        // answer would be yes.
        EXPECT_EQ(x.questions.count(Question::Committee), k.offered ? 1 : 0);
        EXPECT_EQ(result.committee, k.offered);
        // The inner query sorts the names, so the joined text can be compared with a fixed one.
        const auto groups = x.receiver->scalar(QStringLiteral("SELECT group_concat(名称, ',') FROM (SELECT 名称 FROM 遴选委员会 ORDER BY 名称)")).toString();
        EXPECT_EQ(groups, k.offered ? QStringLiteral("本地组,第一组,第二组") : QStringLiteral("旧的第一组,本地组"));
        if (k.offered) {
            // members point to the local group written for them
            EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM 遴选委员会成员 m JOIN 遴选委员会 g "
                                                        "ON g.ID = m.遴选委员会ID AND g.遴选委员会UUID = m.遴选委员会UUID")).toInt(),
                      1 + 3 + 2);
            // Six members belong to groups: one of {G0}, three of {G1} and two of {G2}. The
            // seventh is the member without a group, and the five old members of {G1} are gone.
            EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM 遴选委员会成员")).toInt(), 7);
            // The only candidate is new here, so it is the replaced committee that calls for the
            // backup.
            EXPECT_FALSE(result.backup.isEmpty()) << "made before the committee is replaced";
            EXPECT_TRUE(QFile::exists(result.backup));
        }
    }
}

// A committee travels only with candidates of its file. The user accepts the committee but keeps
// the one local candidate, so nothing may be written; once the candidate is replaced too, the
// committee comes along.
TEST(PackageImport, TheCommitteeIsReplacedOnlyTogetherWithCandidatesOfItsFile)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    factory.addCommittee(QStringLiteral("{G1}"), QStringLiteral("新的组"), 2);
    const QString path = x.exportPackage({factory.add(1)});
    test::CandidateFactory local(*x.receiver);
    local.add(1, {{QStringLiteral("姓名"), QStringLiteral("本地")}});
    local.addCommittee(QStringLiteral("{G1}"), QStringLiteral("旧的组"), 3);
    const QStringList before = test::snapshot(*x.receiver);

    // the dry run and the import agree: no candidate, no committee
    {
        const auto package = PackageFile::open(path, kPassword);
        exchange::ImportPlan plan = exchange::ImportPlanner(*x.receiver).planAll(*package);
        ASSERT_TRUE(plan.committee.offered);
        // Answers no to replacing and yes to the committee, the same answers the real import gets
        // below. The committee is offered but in the end not taken, and the plan says why.
        plan.decide(false, true);
        EXPECT_FALSE(plan.committee.taken);
        EXPECT_FALSE(plan.writesAnything());
        EXPECT_EQ(plan.committee.reason, exchange::ImportPlan::withoutCandidatesText());
    }
    x.questions.committee = true;
    x.questions.replace = false;
    const auto result = x.importAll(path);
    EXPECT_FALSE(result.committee);
    EXPECT_EQ(x.questions.count(Question::Committee), 1) << "the questions stay as they were";
    // The yes to the committee must leave no trace when its file brings no candidate.
    EXPECT_EQ(test::snapshot(*x.receiver), before);

    x.questions.replace = true;
    // The same package and the same yes to the committee; only the answer about the candidate has
    // changed.
    EXPECT_TRUE(x.importAll(path).committee);
    EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT 名称 FROM 遴选委员会")).toString(), QStringLiteral("新的组"));
}

// The backup before a replacing import cannot be made: nothing is replaced,
// and the user reads why.
TEST(PackageImport, NothingIsReplacedWhenTheBackupBeforeItFails)
{
    // A spoiler returns false when it cannot create its obstacle, and the case is then skipped
    // instead of failing.
    struct Case {
        const char *why;
        std::function<bool(const QString &folder)> spoil; // false: not possible here
    };
    const Case cases[] = {
        {"a file where the backup folder goes",
         [](const QString &folder) {
             // An ordinary file takes the name of the backup folder, so the folder cannot be
             // created.
             QFile f(folder);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         }},
        {"a backup folder that cannot be written",
         [](const QString &folder) {
             // the owner of every file writes anyway
             return ::geteuid() != 0 && QDir().mkpath(folder) &&
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.why);
        Exchange x;
        const QString path = x.exportPackage({test::CandidateFactory(*x.sender).add(1)});
        // The local candidate has the same number as the sent one, so the import has something to
        // replace and needs a backup first.
        test::CandidateFactory(*x.receiver).add(1, {{QStringLiteral("姓名"), QStringLiteral("本地")}});
        const QStringList before = test::snapshot(*x.receiver);
        // The obstacle is put up after the fixture is ready, so it meets only the backup made by
        // the import.
        if (!k.spoil(x.store.folder()))
            continue;
        x.questions.replace = true;
        const auto result = PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
        // Gives the write permission back, so the folder can be used and removed again when the
        // test ends.
        QFile::setPermissions(x.store.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(result.failedFiles, 1);
        EXPECT_EQ(result.replaced, 0);
        // The result must not name a backup that was never finished.
        EXPECT_TRUE(result.backup.isEmpty());
        ASSERT_EQ(x.questions.errors.size(), 1);
        const QString error = x.questions.errors.first();
        // The message has to give both halves: which backup failed, and that the local data is
        // unchanged.
        EXPECT_TRUE(error.contains(QStringLiteral("没有做成“导入替换数据之前”的备份"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("导入没有进行，本地数据没有改变。"))) << error.toStdString();
        EXPECT_EQ(test::snapshot(*x.receiver), before);
    }
}

// The scripted answer is yes, so a question asked without a committee in the package would show in
// the count. The candidate is new, so nothing is replaced and no backup is due.
TEST(PackageImport, ACommitteeIsOfferedOnlyWhenThePackageHoldsOne)
{
    Exchange x;
    const QString path = x.exportPackage({test::CandidateFactory(*x.sender).add(1)});
    x.questions.committee = true;
    const auto result = x.importAll(path);
    EXPECT_EQ(x.questions.count(Question::Committee), 0);
    EXPECT_FALSE(result.committee);
    EXPECT_TRUE(result.backup.isEmpty());
}

// Spoils a package in one way at a time and expects the same outcome for each: one failed file,
// one message naming the file and the cause, and a receiver left as it was.
TEST(PackageImport, BadFilesSayWhyAndChangeNothing)
{
    // Each case spoils a package whose candidate replaces a local one; the
    // receiver must be left as it was.
    struct Case {
        const char *what;
        std::function<void(const QString &path)> spoil;
        QStringList expected; // parts of the error text
    };
    // Builds a spoiler that runs SQL on the package. The SQL is captured by value because it is
    // called long after tamper has returned, and the connection closes before the import reads the
    // file.
    const auto tamper = [](const QString &sql) {
        return [sql](const QString &path) {
            auto c = db::Connection::open(path, kPassword);
            // With the CHECK constraints ignored, a value the schema forbids can be stored, so it
            // is the import that has to find it.
            c->execScript(QStringLiteral("PRAGMA ignore_check_constraints = ON;") + sql);
        };
    };
    const std::vector<Case> cases{
        {"foreign file",
         [](const QString &path) {
             // The whole package is overwritten with 8192 equal bytes, so nothing of a database is
             // left under its name.
             QFile f(path);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(8192, 'x'));
         },
         {QStringLiteral("package.mdb"), QStringLiteral("不是本系统的数据包")}},
        {"wrong password", nullptr, {QStringLiteral("package.mdb"), QStringLiteral("密码")}},
        {"missing table", tamper(QStringLiteral("DROP TABLE 候选人论文专著")),
         {QStringLiteral("package.mdb"), QStringLiteral("候选人论文专著")}},
        {"missing link column", tamper(QStringLiteral("ALTER TABLE 候选人主要经历 DROP COLUMN 候选人UUID")),
         {QStringLiteral("package.mdb"), QStringLiteral("候选人主要经历"), QStringLiteral("候选人UUID")}},
        {"truncated file",
         [](const QString &path) {
             // Cuts the file in half, so its beginning is still that of a real package.
             QFile f(path);
             f.resize(f.size() / 2);
         },
         {QStringLiteral("package.mdb"), QStringLiteral("损坏")}},
        {"a view inside", tamper(QStringLiteral("CREATE VIEW v AS SELECT 1")), {QStringLiteral("package.mdb"), QStringLiteral("视图")}},
        {"the department's own database",
         [](const QString &path) {
             // A complete database of the program instead of a package. The connection returned by
             // delivered is dropped at once, so the file is closed when it is copied.
             test::TestDatabase own;
             own.delivered(QStringLiteral("ovra2019.mdb"));
             QFile::remove(path);
             QFile::copy(own.path(QStringLiteral("ovra2019.mdb")), path);
         },
         {QStringLiteral("package.mdb"), QStringLiteral("是本系统的数据库"), QStringLiteral("不是数据包")}},
        {"value too long", tamper(QStringLiteral("UPDATE 候选人主要经历 SET 单位 = printf('%.60c', 'x')")),
         {QStringLiteral("package.mdb"), QStringLiteral("候选人主要经历"), QStringLiteral("单位")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Exchange x;
        test::CandidateFactory factory(*x.sender);
        factory.add(1);
        // Only seed 2 is exported. It matches the local candidate, so a package accepted by
        // mistake would visibly replace it.
        const qint64 second = factory.add(2);
        test::CandidateFactory(*x.receiver).add(2, {{QStringLiteral("姓名"), QStringLiteral("本地")}});
        const QString path = x.t.path(QStringLiteral("package.mdb"));
        // The wrong-password case has nothing to spoil: its package is sound but written with
        // another password.
        if (k.spoil) {
            PackageExport(*x.sender, kPassword).write({second}, path);
            k.spoil(path);
        } else {
            PackageExport(*x.sender, QStringLiteral("another password")).write({second}, path);
        }
        const QStringList before = test::snapshot(*x.receiver);
        // With yes as the answer, only the refusal itself can keep the local candidate.
        x.questions.replace = true;
        const auto result = PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
        EXPECT_EQ(result.failedFiles, 1);
        ASSERT_EQ(x.questions.errors.size(), 1);
        // Only parts of the message are compared, so its wording may change around the file name
        // and the cause.
        for (const QString &part : k.expected)
            EXPECT_TRUE(x.questions.errors.first().contains(part)) << x.questions.errors.first().toStdString();
        EXPECT_EQ(test::snapshot(*x.receiver), before);
        EXPECT_FALSE(x.receiver->inTransaction());
    }
}

// A missing file stands between two good ones. It must be reported and counted while the
// candidates of both others arrive.
TEST(PackageImport, SeveralFilesImportEveryCandidateAndGoOnAfterAFailure)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    factory.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 2);
    // The committee is in the sender's database before both exports, so both packages carry it.
    const QString one = x.exportPackage({factory.add(1), factory.add(2)}, QStringLiteral("one.mdb"));
    const QString two = x.exportPackage({factory.add(3)}, QStringLiteral("two.mdb"));
    const QString missing = x.t.path(QStringLiteral("missing.mdb"));
    x.questions.committee = true;
    // The order matters: with the missing file in the middle, the third file is reached only if
    // the run goes on after a failure.
    const auto result = PackageImport(*x.receiver, x.questions).importFiles({one, missing, two}, kPassword);
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.failedFiles, 1);
    EXPECT_EQ(x.questions.errors, QStringList{QStringLiteral("找不到要导入的数据文件！\n%1").arg(missing)});
    // The two readable files each ask about the committee, and the missing one never gets that
    // far.
    EXPECT_EQ(x.questions.count(Question::Committee), 2) << "once per file";
    EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 3);
}

// Two senders' packages often share a file name: a question or a failure
// names the file by its whole path, so the user can tell which one it was.
TEST(PackageImport, PackagesOfTheSameNameAreToldApartByTheirFolder)
{
    // Records which file the password is asked for and always answers with a wrong one, so the
    // asking repeats until the import gives up.
    struct Asking : test::ScriptedQuestions {
        QStringList askedFor;
        QString packagePassword(const QString &file) override
        {
            askedFor << file;
            return QStringLiteral("wrong guess");
        }
    };
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    QStringList paths;
    for (const char *folder : {"第一单位", "第二单位"}) {
        const QString dir = x.t.path(QString::fromUtf8(folder));
        ASSERT_TRUE(QDir().mkpath(dir));
        // Both packages have the same file name, and only the folder differs.
        paths << QDir(dir).filePath(QStringLiteral("数据包.mdb"));
        // The list already holds the new path when its size is read, so the folders receive
        // candidates 1 and 2. The password is not the one passed to the import.
        PackageExport(*x.sender, QStringLiteral("agreed elsewhere")).write({factory.add(int(paths.size()))}, paths.last());
    }
    const QStringList before = test::snapshot(*x.receiver);
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "with the password asked" : "without");
        Asking asking;
        test::ScriptedQuestions silent;
        // A reference keeps the overridden password question in force; a copy of the base type
        // would lose it.
        test::ScriptedQuestions &questions = asks ? asking : silent;
        const auto result = PackageImport(*x.receiver, questions).importFiles(paths, kPassword);
        EXPECT_EQ(result.failedFiles, 2);
        ASSERT_EQ(questions.errors.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // The message shows the path in quotation marks and with the platform's separators.
            const QString shown = QStringLiteral("“%1”").arg(QDir::toNativeSeparators(paths.at(i)));
            EXPECT_TRUE(questions.errors.at(i).contains(shown)) << questions.errors.at(i).toStdString();
            // The index 1 - i is the other file, so a message that named both paths would fail.
            EXPECT_FALSE(questions.errors.at(i).contains(QDir::toNativeSeparators(paths.at(1 - i))));
        }
        if (asks) {
            // three tries each, each naming its own file
            EXPECT_EQ(asking.askedFor, (QStringList{paths.at(0), paths.at(0), paths.at(0), paths.at(1), paths.at(1), paths.at(1)}));
        }
    }
    EXPECT_EQ(test::snapshot(*x.receiver), before);
}

// Imports the same four candidates again and again with different answers. An answer for all must
// settle the rest of the current file and of the files after it without further questions.
TEST(PackageImport, AllAtOnceAnswersSettleTheRestOfTheRun)
{
    using Answer = exchange::ExchangeQuestions::Answer;
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    const QString one = x.exportPackage({factory.add(1), factory.add(2), factory.add(3)}, QStringLiteral("one.mdb"));
    const QString two = x.exportPackage({factory.add(4)}, QStringLiteral("two.mdb"));
    // The first import only fills the receiver, so in the cases below all four candidates are
    // duplicates.
    PackageImport(*x.receiver, x.questions).importFiles({one, two}, kPassword);
    ASSERT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 4);

    // The answers are given out in order, one per question. Replaced and kept add up to the four
    // candidates in each case.
    struct Case {
        const char *what;
        std::deque<Answer> answers;
        int asked, replaced, kept;
    };
    // In the first case candidate 1 is kept by the no, and the yes to all given for candidate 2
    // also covers 3 and, in the next file, 4: two questions, three replaced, one kept.
    const std::vector<Case> cases{
        {"否, 全部是: the rest of this file and the next file replaced unasked", {Answer::No, Answer::YesToAll}, 2, 3, 1},
        {"全部否 at once keeps all four", {Answer::NoToAll}, 1, 0, 4},
        {"one by one: every candidate asked, the last of the run with plain 是/否",
         {Answer::Yes, Answer::No, Answer::Yes, Answer::No}, 4, 2, 2},
    };
    for (const Case &c : cases) {
        // The same question object serves all cases, so the record of the previous one is cleared
        // before counting.
        x.questions.asked.clear();
        // Cleared here as well, so the check after the loop sees only the last case. There the
        // third question is the last of its file but may still settle others, because two.mdb
        // follows.
        x.questions.more.clear();
        x.questions.inRow = c.answers;
        const auto result = PackageImport(*x.receiver, x.questions).importFiles({one, two}, kPassword);
        EXPECT_EQ(x.questions.count(Question::Replace), c.asked) << c.what;
        EXPECT_EQ(result.replaced, c.replaced) << c.what;
        EXPECT_EQ(result.skipped, c.kept) << c.what;
        // Replacing removes the old row and keeping adds none, so the total stays at four.
        EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 4) << c.what;
        ASSERT_FALSE(x.questions.asked.empty());
        EXPECT_TRUE(x.questions.asked.front().second.contains(QStringLiteral("\n数据文件：one.mdb"))) << c.what;
        // one.mdb holds three duplicates, so its first question announces two more. The one in
        // two.mdb is not counted in it.
        EXPECT_TRUE(x.questions.asked.front().second.contains(QStringLiteral("另有 2 名候选人的信息已存在"))) << c.what;
    }
    // the last question of a run cannot settle others
    EXPECT_EQ(x.questions.more, (std::vector<bool>{true, true, true, false}));
    // A result filled by hand, so the summary text is checked without an import.
    PackageImport::Result done;
    done.added = 1;
    done.replaced = 2;
    done.skipped = 3;
    EXPECT_EQ(PackageImport::doneText(done), QStringLiteral("数据导入完成\n新增 1 人，替换 2 人，保留本地 3 人"));
}

// Turns the faults found by the shared helper into test failures and returns the package's
// candidates present in the receiver, in the form name[证件号码：number].
static QStringList wholeOrAbsent(db::Connection &receiver, const QString &packagePath)
{
    QStringList faults;
    const QStringList present = test::wholeOrAbsent(receiver, packagePath, kPassword, faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    return present;
}

// Lets the import fail in the middle of the third candidate. Whatever the engine undoes, each
// candidate must be there whole or not at all, and the result and the message must name exactly
// those that remain.
TEST(PackageImport, AFailureMidWayKeepsWholeCandidatesAndSaysWhichExactly)
{
    // The third of four candidates fails while its rows are written: by an
    // ordinary error (its savepoint alone is undone), by the engine undoing
    // the whole transaction, or by a full disk.
    struct Case {
        const char *what;
        std::function<void(db::Connection &receiver, const QString &thirdName)> arrange;
        // A value of -1 means the number cannot be told beforehand; only wholeness and the
        // agreement of result, message and database are then checked.
        int kept; // candidates of the file left in the database
    };
    const auto trigger = [](const char *raise) {
        return [raise](db::Connection &receiver, const QString &third) {
            // The trigger fires on a child row and finds the candidate's name through the ID of
            // that row, so the candidate itself has already been inserted when the failure comes.
            // Being temporary, it belongs to this connection and not to the receiver's file.
            receiver.execScript(QStringLiteral("CREATE TEMP TRIGGER fail BEFORE INSERT ON main.候选人论文专著 "
                                               "WHEN (SELECT 姓名 FROM main.候选人 WHERE ID = new.候选人ID) = '%1' "
                                               "BEGIN SELECT RAISE(%2, 'refused by a trigger'); END")
                                    .arg(third, QString::fromLatin1(raise)));
        };
    };
    // ABORT undoes only the failing statement and leaves the transaction open, so candidates 1 and
    // 2 can be kept. ROLLBACK ends the whole transaction and takes them along.
    const std::vector<Case> cases{
        {"statement error", trigger("ABORT"), 2},
        {"engine rolled back", trigger("ROLLBACK"), 0},
        {"disk full",
         [](db::Connection &receiver, const QString &) {
             const qint64 pages = receiver.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
             // The file may grow by 140 pages and no further. Where in the import that runs out
             // depends on how the rows fill the pages.
             receiver.execScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 140));
         },
         -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Exchange x;
        test::CandidateFactory factory(*x.sender, {20000, 0, 2});
        QList<qint64> ids;
        for (int i = 1; i <= 4; ++i)
            ids << factory.add(i, {{QStringLiteral("姓名"), QStringLiteral("候选%1").arg(i)}});
        const QString path = x.exportPackage(ids);
        // the third replaces a local candidate, so its local data must survive too
        test::CandidateFactory(*x.receiver).add(3, {{QStringLiteral("姓名"), QStringLiteral("本地")}});
        // The receiver has a single candidate at this point, so all rows of the table are that
        // candidate's.
        const QStringList localRows = test::rowsOf(*x.receiver, QStringLiteral("候选人论文专著"));
        // The third exported candidate is called 候选3, which is the name the trigger looks for.
        k.arrange(*x.receiver, QStringLiteral("候选3"));
        x.questions.replace = true;
        const auto result = PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
        // Removes both obstacles before the checks. The disk case has no trigger, hence IF EXISTS.
        x.receiver->execScript(QStringLiteral("DROP TRIGGER IF EXISTS temp.fail; PRAGMA max_page_count = 1073741823"));

        ASSERT_EQ(result.failedFiles, 1);
        ASSERT_EQ(x.questions.errors.size(), 1);
        const QString told = x.questions.errors.first();
        EXPECT_FALSE(x.receiver->inTransaction());
        // Read from the database itself, independently of what the import reports.
        const QStringList present = wholeOrAbsent(*x.receiver, path);
        if (k.kept >= 0) {
            EXPECT_EQ(present.size(), k.kept);
        }
        // Compared as lists, so the order of the names has to agree as well.
        EXPECT_EQ(result.written, present) << "the result counts rows really written";
        EXPECT_EQ(result.added + result.replaced, int(present.size()));
        EXPECT_TRUE(told.contains(present.isEmpty() ? QStringLiteral("没有候选人被导入")
                                                    : QStringLiteral("已导入并保存 %1 名候选人：%2")
                                                          .arg(present.size())
                                                          .arg(present.join(QStringLiteral("、")))))
            << told.toStdString();
        // When the third candidate did not arrive, its local counterpart must be back with its
        // name and its rows. In the disk case it may have arrived, so the check depends on what is
        // present.
        if (!present.contains(QStringLiteral("候选3[证件号码：%1]").arg(numberOf(*x.sender, ids[2])))) {
            EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE 证件号码 = :N"),
                                         {{QStringLiteral("N"), numberOf(*x.sender, ids[2])}}).toString(),
                      QStringLiteral("本地"));
            EXPECT_EQ(test::rowsOf(*x.receiver, QStringLiteral("候选人论文专著"), QStringLiteral("候选人ID IN (SELECT ID FROM 候选人 WHERE 姓名 = '本地')")),
                      localRows)
                << "the replaced candidate's rows are back";
        }
    }
}

namespace {
// Every table of the file, keys and the engine's key counters included.
QStringList wholeDatabase(db::Connection &c)
{
    QStringList all;
    QStringList tables;
    {
        // No table is left out here, not even the engine's own, and the sorting by name lets two
        // databases be compared position by position.
        db::Statement q(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.step())
            tables << q.value(0).toString();
    }
    // The table name in front of each row shows at once where two databases differ.
    for (const QString &t : tables)
        for (const QString &row : test::rowsOf(c, t))
            all << t + QLatin1Char(':') + row;
    return all;
}
} // namespace

// The same package into two copies of one receiver, written together and
// candidate by candidate: the same questions, the same result, the same
// database to the last key. The package carries a committee, candidates
// that replace live (and deleted) local ones, ones whose local copy is
// kept, one new beside a deleted local copy, one marked deleted, a child
// row of another candidate's UUID and one linked in lower case; enough
// candidates that a part holds several.
TEST(PackageImport, WritingTogetherEndsInTheSameDatabaseAsCandidateByCandidate)
{
    // One receiver file is prepared, closed and copied for each way of writing. What follows the
    // two imports compares them with each other first and then with the numbers worked out from
    // the fixture.
    Exchange x;
    test::CandidateFactory sender(*x.sender, {64, 2, 2});
    sender.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 3);
    sender.addCommittee(QStringLiteral("{G2}"), QStringLiteral("第二组"), 2);
    QList<qint64> ids;
    for (int i = 1; i <= 45; ++i)
        ids << sender.add(i);
    ids << sender.add(46);
    const QString path = x.exportPackage(ids);
    {
        auto c = db::Connection::open(path, kPassword);
        // ids[45] is the 46th candidate. Marked deleted in the package, it is neither imported nor
        // counted, which leaves 45.
        c->exec(QStringLiteral("UPDATE 候选人 SET 是否删除 = '是' WHERE ID = :A"), {{QStringLiteral("A"), ids[45]}});
        // One child row of candidate 5 gets a UUID that belongs to no candidate but keeps its
        // sender ID, so it shows which of the two links the import follows.
        c->exec(QStringLiteral("UPDATE 候选人主要经历 SET 候选人UUID = '{00000000-0000-0000-0000-000000000000}' "
                               "WHERE rowid = (SELECT min(rowid) FROM 候选人主要经历 WHERE 候选人ID = :A)"),
                {{QStringLiteral("A"), ids[4]}});
        // Candidate 8 keeps its rows, but their link is now spelled in lower case.
        c->exec(QStringLiteral("UPDATE 候选人论文专著 SET 候选人UUID = lower(候选人UUID) WHERE 候选人ID = :A"), {{QStringLiteral("A"), ids[7]}});
    }
    test::CandidateFactory local(*x.receiver, {32, 1, 5});
    // Six live local candidates, so six questions. The names begin with 本地, which later tells the
    // kept ones from the imported ones.
    for (int seed : {3, 10, 11, 30, 31, 40})
        local.add(seed, {{QStringLiteral("姓名"), QStringLiteral("本地%1").arg(seed)}});
    // Seed 20 exists locally only as deleted, so the package's one counts as new. Seed 31 has a
    // deleted copy beside its live one.
    for (int seed : {20, 31})
        local.add(seed, {{QStringLiteral("是否删除"), QStringLiteral("是")}});
    local.addCommittee(QStringLiteral("{G1}"), QStringLiteral("旧的第一组"), 4);
    local.addCommittee(QStringLiteral("{G0}"), QStringLiteral("本地组"), 1);
    // Closes the receiver before its file is copied, so both runs start from the same finished
    // file.
    x.receiver.reset();
    const QString base = x.t.path(QStringLiteral("receiver.mdb"));

    struct Run {
        PackageImport::Result result;
        test::ScriptedQuestions questions;
        QStringList database;
    };
    // Imports into a fresh copy of the base file with the given way of writing and returns the
    // result, the questions and the full contents. The answers are set anew, so both runs receive
    // the same ones.
    const auto importWith = [&](PackageImport::Copy copy, const QString &name) {
        Run run;
        const QString target = x.t.path(name);
        QFile::copy(base, target);
        auto receiver = db::Connection::open(target, kPassword);
        run.questions.committee = true;
        // 3, 10, 11, 30, 31, 40 in turn: replace, keep, replace, replace, replace, keep
        using A = exchange::ExchangeQuestions::Answer;
        // Four yes and two no: candidates 3, 11, 30 and 31 are replaced, 10 and 40 are kept.
        run.questions.inRow = {A::Yes, A::No, A::Yes, A::Yes, A::Yes, A::No};
        PackageImport importer(*receiver, run.questions);
        importer.setCopy(copy);
        // The opened package is a temporary that lives until the end of this statement, which
        // covers the whole import.
        run.result = importer.importAll(*PackageFile::open(path, kPassword));
        run.database = wholeDatabase(*receiver);
        return run;
    };
    const Run together = importWith(PackageImport::Copy::Together, QStringLiteral("together.mdb"));
    const Run oneByOne = importWith(PackageImport::Copy::OneByOne, QStringLiteral("one-by-one.mdb"));

    EXPECT_TRUE(together.questions.errors.isEmpty()) << together.questions.errors.join('\n').toStdString();
    // Both the texts and the order of the questions must agree, as the answers are handed out by
    // position.
    EXPECT_EQ(together.questions.asked, oneByOne.questions.asked);
    // Of the 45 candidates that can be imported, 6 have a live local copy, which leaves 39 new
    // ones; 4 replaced and 2 kept make up the rest.
    EXPECT_EQ(together.result.added, 39);
    EXPECT_EQ(together.result.replaced, 4);
    EXPECT_EQ(together.result.skipped, 2);
    EXPECT_TRUE(together.result.committee);
    EXPECT_EQ(together.result.added, oneByOne.result.added);
    EXPECT_EQ(together.result.replaced, oneByOne.result.replaced);
    EXPECT_EQ(together.result.skipped, oneByOne.result.skipped);
    EXPECT_EQ(together.result.committee, oneByOne.result.committee);
    EXPECT_EQ(together.result.written, oneByOne.result.written);
    // The loop reads both lists with one index, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(together.database.size(), oneByOne.database.size());
    for (qsizetype i = 0; i < together.database.size(); ++i)
        ASSERT_EQ(together.database.at(i).toStdString(), oneByOne.database.at(i).toStdString()) << "row " << i;
    // the shared fixture really holds what the comparison is about
    auto c = db::Connection::open(x.t.path(QStringLiteral("together.mdb")), kPassword);
    // The names 本地10 and 本地40 are the ones still there after the two answers of no.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 姓名 LIKE '本地%'")).toInt(), 2) << "the two kept";
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除 = '是'")).toInt(), 1) << "20's deleted copy stays, 31's went with it";
    QStringList faults;
    // 39 added and 4 replaced make 43. The two kept candidates and the one marked deleted are not
    // among them.
    EXPECT_EQ(test::wholeOrAbsent(*c, path, kPassword, faults).size(), 43);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // Counts the child rows whose UUID is the lower-case spelling of their candidate's. BINARY is
    // forced because a comparison that ignores case would call the two spellings equal. The number
    // must be that of candidate 8 at the sender.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人论文专著 p JOIN 候选人 k ON k.ID = p.候选人ID "
                                       "WHERE p.候选人UUID = lower(k.候选人UUID) COLLATE BINARY AND p.候选人UUID <> k.候选人UUID COLLATE BINARY")).toInt(),
              x.sender->scalar(QStringLiteral("SELECT count(*) FROM 候选人论文专著 WHERE 候选人ID = :A"), {{QStringLiteral("A"), ids[7]}}).toInt())
        << "rows linked in lower case arrive with their candidate";
    // The row's old sender ID still pointed to candidate 5, so its absence shows that rows are
    // chosen by UUID and not by ID.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人主要经历 WHERE 候选人UUID = '{00000000-0000-0000-0000-000000000000}'")).toInt(), 0);
    // {G0} is local and stays, {G1} now has the package's name, and {G2} is new.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(名称, ',') FROM (SELECT 名称 FROM 遴选委员会 ORDER BY 名称)")).toString(),
              QStringLiteral("本地组,第一组,第二组"));
}

// A second connection holds the receiver during the import. The import must give up with its own
// message for a busy file, before the backup and before the first change.
TEST(PackageImport, AnotherProgramHoldingTheFileStopsTheImportBeforeAnythingIsWritten)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    const QString path = x.exportPackage({factory.add(1), factory.add(2)});
    test::CandidateFactory(*x.receiver).add(2);
    const QStringList before = test::snapshot(*x.receiver);
    auto other = db::Connection::open(x.receiver->path(), kPassword);
    // Kept open across the import, this transaction plays the other program that is writing.
    db::Transaction holding(*other);
    // A short wait, so the test does not sit out a longer one before the import gives up.
    x.receiver->setBusyTimeout(200);
    x.questions.replace = true;
    const auto result = PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
    // The lock is released before the receiver is read for the comparison.
    holding.rollback();
    EXPECT_EQ(result.failedFiles, 1);
    ASSERT_EQ(x.questions.errors.size(), 1);
    EXPECT_TRUE(x.questions.errors.first().startsWith(PackageImport::busyText())) << x.questions.errors.first().toStdString();
    EXPECT_EQ(test::snapshot(*x.receiver), before);
    EXPECT_TRUE(x.backups().isEmpty()) << "no backup before the lock is held";
}

// Another program adds, while the user answers, a candidate with the number
// of one that the plan called new: importing it now would make a second
// copy. Planned again under the write lock, the import sees that and writes
// nothing; the next import asks about both.
TEST(PackageImport, ALocalChangeWhileTheUserAnswersStopsTheImport)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    const qint64 first = factory.add(1);
    const qint64 second = factory.add(2);
    const QString path = x.exportPackage({first, second});
    test::CandidateFactory(*x.receiver).add(1); // the first one's number: a question
    // Runs a change at the moment the import asks its question, which is after the plan was made
    // and before anything is written.
    struct Meanwhile : test::ScriptedQuestions {
        std::function<void()> change;
        bool ask(Question question, const QString &text) override
        {
            // The function is emptied before it is called, so the change happens at the first
            // question only, even when more follow.
            if (change)
                std::exchange(change, nullptr)();
            return ScriptedQuestions::ask(question, text);
        }
    } questions;
    questions.replace = true;
    // A connection of its own, so the change reaches the receiver from outside the importing
    // connection.
    auto other = db::Connection::open(x.receiver->path(), kPassword);
    // Candidate 2 was new in the plan and raises no question; it appears locally while the user is
    // asked about candidate 1.
    questions.change = [&] { test::CandidateFactory(*other).add(2); };
    QStringList afterChange;
    try {
        const auto package = PackageFile::open(path, kPassword);
        PackageImport(*x.receiver, questions).importAll(*package);
        // Reached only if the import went through, which would mean that the change was not
        // noticed.
        ADD_FAILURE() << "imported over a change it had not planned for";
    } catch (const shell::AppError &e) {
        EXPECT_EQ(e.message(), PackageImport::changedMeanwhileText());
    }
    // The one live row is the candidate added meanwhile; a second would be the copy the import
    // must not make.
    EXPECT_EQ(x.liveCount(numberOf(*x.sender, second)), 1) << "the other program's candidate, and no second copy";
    EXPECT_EQ(x.liveCount(numberOf(*x.sender, first)), 1);
    EXPECT_TRUE(x.backups().isEmpty());

    // a change elsewhere meanwhile is no reason to stop
    const qint64 unrelated = test::CandidateFactory(*x.receiver).add(9);
    // This change touches a candidate that is not in the package, so the new plan under the lock
    // comes out like the first and the import goes on.
    questions.change = [&] {
        other->exec(QStringLiteral("UPDATE 候选人 SET 姓名 = '别人' WHERE ID = :ID"), {{QStringLiteral("ID"), unrelated}});
    };
    const auto package = PackageFile::open(path, kPassword);
    const auto result = PackageImport(*x.receiver, questions).importAll(*package);
    // An empty function shows that the change really ran during the import.
    EXPECT_FALSE(questions.change);
    // One question in the stopped import and two in this one, where candidates 1 and 2 both exist
    // locally.
    EXPECT_EQ(questions.count(Question::Replace), 3);
    EXPECT_EQ(result.replaced, 2);
    EXPECT_EQ(x.liveCount(numberOf(*x.sender, second)), 1);
}

// Edits a valid package through SQL in ways an export would not produce. A case with a refusal
// text must leave the receiver unchanged; one without must import all three candidates with their
// rows.
TEST(PackageImport, CraftedPackagesAreRefusedWholeOrImportedExactly)
{
    // Each case changes a package of three candidates, the second of which
    // replaces a local one. Refused: nothing changes locally. Imported: each
    // candidate arrives whole, chosen and linked by its UUID.
    struct Case {
        const char *what;
        QString sql; // on the package, with the three sender IDs as :A, :B, :C
        QString refusal; // part of the text, empty when the package imports
    };
    const QString damaged = QStringLiteral("已损坏");
    // the candidates' table without its key, so IDs may repeat or be missing
    const QString kPlainCandidates =
        QStringLiteral("CREATE TABLE t AS SELECT * FROM 候选人; DROP TABLE 候选人; ALTER TABLE t RENAME TO 候选人");
    // Empty braces as the last field mean that the package must import. IDs that are all 7 or all
    // NULL do no harm because rows are linked by UUID, and neither does a link column or a link
    // value in another letter case. The other cases name the part of the message that identifies
    // the cause.
    const std::vector<Case> cases{
        {"own rowid column", QStringLiteral("ALTER TABLE 候选人 ADD COLUMN rowid INTEGER; UPDATE 候选人 SET rowid = 1"), damaged},
        {"own oid column in a child", QStringLiteral("ALTER TABLE 候选人主要学历 ADD COLUMN OID INTEGER"), damaged},
        {"without rowid",
         QStringLiteral("CREATE TABLE t AS SELECT * FROM 候选人主要成果; DROP TABLE 候选人主要成果; "
                        "CREATE TABLE 候选人主要成果(ID INTEGER PRIMARY KEY, 候选人ID INTEGER, 候选人UUID TEXT) WITHOUT ROWID; "
                        "INSERT INTO 候选人主要成果 SELECT ID, 候选人ID, 候选人UUID FROM t; DROP TABLE t"),
         QStringLiteral("WITHOUT ROWID")},
        {"candidate without UUID", QStringLiteral("UPDATE 候选人 SET 候选人UUID = NULL WHERE ID = :C"), QStringLiteral("没有候选人UUID")},
        {"candidate without number", QStringLiteral("UPDATE 候选人 SET 证件号码 = NULL WHERE ID = :C"), QStringLiteral("没有证件号码")},
        {"text in a number column", QStringLiteral("UPDATE 候选人主要经历 SET 职称ID = 'abc' WHERE 候选人ID = :A"),
         QStringLiteral("职称ID")},
        {"over-long value", QStringLiteral("UPDATE 候选人 SET 姓名 = printf('%.31c', 'x') WHERE ID = :B"), QStringLiteral("长度")},
        {"every candidate with one sender ID", kPlainCandidates + QStringLiteral("; UPDATE 候选人 SET ID = 7"), {}},
        {"no sender ID", kPlainCandidates + QStringLiteral("; UPDATE 候选人 SET ID = NULL"), {}},
        {"link column in another case", QStringLiteral("ALTER TABLE 候选人主要学历 RENAME COLUMN 候选人UUID TO 候选人uuid"), {}},
        // the check sees the rows the import writes, linked as the import links them
        {"a second companion row",
         QStringLiteral("INSERT INTO 候选人补充信息 (候选人ID, 候选人UUID) SELECT 候选人ID + 1000, 候选人UUID FROM 候选人补充信息 WHERE 候选人ID = :C"),
         QStringLiteral("每名候选人只能有一行")},
        {"a lower-case UUID child row with an over-long value",
         QStringLiteral("UPDATE 候选人主要经历 SET 候选人UUID = lower(候选人UUID), 单位 = printf('%.60c', 'x') WHERE 候选人ID = :A"),
         QStringLiteral("候选人主要经历 的列 单位 的值超过本系统允许的长度")},
        {"a child row in lower case", QStringLiteral("UPDATE 候选人主要经历 SET 候选人UUID = lower(候选人UUID) WHERE 候选人ID = :A"), {}},
        {"a BLOB UUID", QStringLiteral("UPDATE 候选人主要学历 SET 候选人UUID = CAST(候选人UUID AS BLOB) WHERE 候选人ID = :B"),
         QStringLiteral("候选人主要学历 的列 候选人UUID 的值不是文字")},
        {"text in an integer column of a child", QStringLiteral("UPDATE 候选人主要学历 SET 序号 = '第一' WHERE 候选人ID = :C"),
         QStringLiteral("候选人主要学历 的列 序号 的值不是整数")},
        {"text in an integer column of the candidate", QStringLiteral("UPDATE 候选人 SET 籍贯国家ID = 'abc' WHERE ID = :A"),
         QStringLiteral("候选人 的列 籍贯国家ID 的值不是整数")},
        {"a number too long for a text column", QStringLiteral("UPDATE 候选人补充信息 SET 增选年度 = 123456 WHERE 候选人ID = :A"),
         QStringLiteral("增选年度 的值超过本系统允许的长度")},
        {"invalid UTF-8 in a UUID", QStringLiteral("UPDATE 候选人 SET 候选人UUID = CAST(X'7B41FF7D' AS TEXT) WHERE ID = :B"),
         QStringLiteral("候选人UUID 的值不是有效的 UTF-8 文字")},
        {"invalid UTF-8 in a text", QStringLiteral("UPDATE 候选人主要经历 SET 单位 = CAST(X'E4B8' AS TEXT) WHERE 候选人ID = :C"),
         QStringLiteral("单位 的值不是有效的 UTF-8 文字")},
        // read through the package's own definition, a value would call our code
        {"a column computed by a function of ours",
         QStringLiteral("ALTER TABLE 候选人主要学历 DROP COLUMN 序号; ALTER TABLE 候选人主要学历 ADD COLUMN 序号 INTEGER GENERATED ALWAYS AS (Len(候选人UUID)) VIRTUAL"),
         damaged},
        {"a photo beyond any photograph", QStringLiteral("UPDATE 候选人补充信息 SET 照片 = zeroblob(17 * 1024 * 1024) WHERE 候选人ID = :A"),
         QStringLiteral("照片 的值超过本系统允许的大小")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Exchange x;
        test::CandidateFactory factory(*x.sender);
        const QList<qint64> ids{factory.add(1), factory.add(2), factory.add(3)};
        const QString path = x.exportPackage(ids);
        {
            auto c = db::Connection::open(path, kPassword);
            // Lets the cases store values that the package's own CHECK constraints would turn
            // away.
            c->execScript(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
            // The statements run one at a time so that the sender IDs can be bound. A case must
            // therefore separate them with a semicolon and a space and keep that pair out of its
            // texts.
            for (const QString &statement : k.sql.split(QStringLiteral("; ")))
                c->exec(statement, {{QStringLiteral("A"), ids[0]}, {QStringLiteral("B"), ids[1]}, {QStringLiteral("C"), ids[2]}});
        }
        // Seed 2 is the second candidate of the package, so a successful import adds two and
        // replaces one.
        test::CandidateFactory(*x.receiver).add(2, {{QStringLiteral("姓名"), QStringLiteral("本地")}});
        const QStringList before = test::snapshot(*x.receiver);
        x.questions.replace = true;
        const auto result = PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
        // A case with an expected refusal ends inside this block; the checks after it are for
        // packages that import.
        if (!k.refusal.isEmpty()) {
            ASSERT_EQ(x.questions.errors.size(), 1);
            EXPECT_TRUE(x.questions.errors.first().contains(k.refusal)) << x.questions.errors.first().toStdString();
            // Texts with this part complain about one value in one row, and such a message must
            // also say which candidate the row belongs to.
            if (k.refusal.contains(QStringLiteral(" 的列 "))) { // a value of a row: whose row it is
                EXPECT_TRUE(x.questions.errors.first().contains(QStringLiteral("（候选人"))) << x.questions.errors.first().toStdString();
            }
            EXPECT_TRUE(result.written.isEmpty());
            EXPECT_TRUE(x.questions.errors.first().contains(QStringLiteral("package.mdb")));
            EXPECT_EQ(test::snapshot(*x.receiver), before);
            continue;
        }
        EXPECT_TRUE(x.questions.errors.isEmpty()) << x.questions.errors.join('\n').toStdString();
        EXPECT_EQ(result.added, 2);
        EXPECT_EQ(result.replaced, 1);
        // Compared with the edited package and not with the sender, since the package is what was
        // to be imported.
        EXPECT_EQ(wholeOrAbsent(*x.receiver, path).size(), 3);
        for (qint64 sent : ids)
            EXPECT_EQ(x.liveCount(numberOf(*x.sender, sent)), 1);
        // Sender and receiver should both hold just these three candidates, so the table counts
        // must match; rows left from the replaced local one would make the receiver's larger.
        for (const QString &table : PackageTables::children())
            EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(),
                      x.sender->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt())
                << table.toStdString() << ": the local candidate's rows went, no orphans";
    }
}

// A package changed on disk between its check at opening and the import
// (by another program, or replaced by another file) is not imported, however
// it is written: what is copied must be what was checked.
TEST(PackageImport, APackageChangedAfterItsCheckIsNotImported)
{
    // The change runs on a package that is already open and checked. It gets the Exchange as well
    // because one case has to export a second package.
    struct Case {
        const char *what;
        std::function<void(Exchange &x, const QString &path)> change;
    };
    // The connection is a temporary, so the change is written and the file closed again before the
    // import starts.
    const auto onPackage = [](const char *sql) {
        return [sql](Exchange &, const QString &path) { db::Connection::open(path, kPassword)->execScript(QString::fromUtf8(sql)); };
    };
    const std::vector<Case> cases{
        {"a value the check refuses", onPackage("PRAGMA ignore_check_constraints = ON; UPDATE 候选人主要经历 SET 单位 = printf('%.60c', 'x')")},
        {"a view in place of a table", onPackage("ALTER TABLE 候选人主要成果 RENAME TO t; CREATE VIEW 候选人主要成果 AS SELECT * FROM t")},
        {"a trigger", onPackage("CREATE TRIGGER t AFTER INSERT ON 候选人 BEGIN DELETE FROM 候选人主要经历; END")},
        {"another package put in its place",
         [](Exchange &x, const QString &path) {
             // Candidate 7 is exported as a package of its own and then takes the place of the
             // first file. It is valid in itself, so only the exchange of the files can be the
             // reason for the refusal.
             test::CandidateFactory factory(*x.sender);
             const QString other = x.exportPackage({factory.add(7)}, QStringLiteral("other.mdb"));
             // QFile::rename does not overwrite, so the checked file is removed first.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(other, path));
         }},
    };
    // Two ways of reading, two of writing and four changes make sixteen runs, as the check for a
    // changed file has to hold in each combination.
    for (const bool into : {false, true}) {
        for (const PackageImport::Copy copy : {PackageImport::Copy::Together, PackageImport::Copy::OneByOne}) {
            for (const Case &k : cases) {
                SCOPED_TRACE(std::string(k.what) + (copy == PackageImport::Copy::Together ? ", together" : ", one by one") +
                             (into ? ", read through the local connection" : ", read on its own"));
                Exchange x;
                test::CandidateFactory factory(*x.sender);
                const QString path = x.exportPackage({factory.add(1), factory.add(2)});
                test::CandidateFactory(*x.receiver).add(2);
                const QStringList before = test::snapshot(*x.receiver);
                // The package is checked here, before the change below. Moving the change above
                // this line would test the check at opening instead.
                const auto package = into ? PackageFile::openInto(*x.receiver, path, kPassword) : PackageFile::open(path, kPassword);
                k.change(x, path);
                x.questions.replace = true;
                PackageImport importer(*x.receiver, x.questions);
                importer.setCopy(copy);
                try {
                    importer.importAll(*package);
                    ADD_FAILURE() << "imported a package that changed after its check";
                } catch (const shell::AppError &e) {
                    // The text must be the one for a changed file, not a complaint about the
                    // value, view or trigger that was put in.
                    EXPECT_EQ(e.message().toStdString(), PackageFile::changedText(QStringLiteral("package.mdb")).toStdString());
                }
                EXPECT_EQ(test::snapshot(*x.receiver), before);
                EXPECT_FALSE(x.receiver->inTransaction());
                // opened again, the file is checked again
                x.questions.errors.clear();
                // importFiles opens the path anew. The three packages changed by SQL now fail the
                // check itself, while the exchanged one is sound and imports.
                PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
                // Wrapped in QByteArray to compare the characters; two plain pointers would be
                // compared by address.
                if (QByteArray(k.what) == "another package put in its place") {
                    EXPECT_TRUE(x.questions.errors.isEmpty()) << x.questions.errors.join('\n').toStdString();
                } else {
                    EXPECT_EQ(x.questions.errors.size(), 1);
                    EXPECT_EQ(test::snapshot(*x.receiver), before);
                }
            }
        }
    }
}

// The package is attached only while its file is imported: afterwards the
// local connection has nothing attached and trusts its own schema again (a
// view of ours calling one of our functions), after a failure too.
TEST(PackageImport, TheLocalConnectionIsLeftAsItWas)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    const QString path = x.exportPackage({factory.add(1), factory.add(2)});
    // Len is a function the program registers, not one of the engine's. For three characters it
    // gives 3, so reading the view shows whether the connection still allows such a call.
    x.receiver->execScript(QStringLiteral("CREATE VIEW ours AS SELECT Len('三个字') AS n"));
    const auto attached = [&] {
        QStringList names;
        db::Statement q(*x.receiver, QStringLiteral("PRAGMA database_list"));
        while (q.step())
            if (q.value(1).toString() != QLatin1String("temp")) // there once a temporary table was
                names << q.value(1).toString();
        return names;
    };
    const QStringList before = attached();
    x.questions.replace = true;
    // The successful import comes first, so in the failing round the candidates exist already and
    // are to be replaced.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "succeeding");
        if (failing)
            x.receiver->execScript(QStringLiteral("CREATE TEMP TRIGGER fail BEFORE INSERT ON main.候选人 BEGIN SELECT RAISE(ABORT, 'no'); END"));
        const auto result = PackageImport(*x.receiver, x.questions).importFiles({path}, kPassword);
        EXPECT_EQ(result.failedFiles, failing ? 1 : 0);
        // A package left attached would appear as an additional name.
        EXPECT_EQ(attached().join(',').toStdString(), before.join(',').toStdString());
        EXPECT_EQ(x.receiver->scalar(QStringLiteral("SELECT n FROM ours")).toInt(), 3);
    }
}

// A page damaged deep in the file (the first pages read) is refused with the
// same words whether the package is checked on its own connection or through
// the local one it is imported into; the local connection is left as it was.
TEST(PackageImport, ADamagedPackageIsRefusedAlikeHoweverItIsRead)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    QList<qint64> ids;
    // Twenty candidates make the file long enough for the damage to lie well behind its first
    // pages.
    for (int i = 1; i <= 20; ++i)
        ids << factory.add(i);
    const QString path = x.exportPackage(ids);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 64 * 1024);
        // Half the size is rounded down to a multiple of 1024 and moved on by 300 bytes. For a
        // file of 200000 bytes that is 97 * 1024 + 300 = 99628.
        f.seek(f.size() / 2 / 1024 * 1024 + 300);
        f.write(QByteArray(64, '\x5a'));
    }
    // Returns the message for whatever the call throws, or an empty text when it succeeds.
    // failureText takes no argument, so it is called inside the handler, while the exception is
    // still the current one.
    const auto refusal = [&](const std::function<void()> &open) {
        try {
            open();
        } catch (const std::exception &) {
            return PackageImport::failureText();
        }
        return QString();
    };
    // Puts the attached databases and two settings of the local connection into one text, so a
    // single comparison shows whether something was left behind.
    const auto state = [&] {
        QStringList seen;
        db::Statement q(*x.receiver, QStringLiteral("PRAGMA database_list"));
        while (q.step())
            seen << q.value(1).toString();
        for (const char *pragma : {"cell_size_check", "trusted_schema"})
            seen << QStringLiteral("%1=%2").arg(QLatin1String(pragma), x.receiver->scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))).toString());
        return seen.join(QLatin1Char(','));
    };
    const QString before = state();
    const QString alone = refusal([&] { PackageFile::open(path, kPassword); });
    // This way works on the receiver's own connection, so after the failure the connection has to
    // be put back as it was.
    const QString through = refusal([&] { PackageFile::openInto(*x.receiver, path, kPassword); });
    // An empty text, meaning that the damaged file opened, fails here, before the two ways could
    // agree by both accepting it.
    EXPECT_TRUE(alone.contains(QStringLiteral("完整性检查")) && alone.contains(QStringLiteral("package.mdb"))) << alone.toStdString();
    EXPECT_EQ(through.toStdString(), alone.toStdString());
    EXPECT_EQ(state().toStdString(), before.toStdString());
}

// The row-by-row copy reads each package row with a statement kept for the
// next one: left open, it would keep the package locked against its sender.
TEST(PackageImport, TheRowByRowCopyLeavesThePackageFree)
{
    Exchange x;
    test::CandidateFactory factory(*x.sender);
    const QString path = x.exportPackage({factory.add(1), factory.add(2)});
    const auto package = PackageFile::open(path, kPassword);
    const QList<exchange::PackageCandidate> candidates = package->candidates();
    ASSERT_EQ(candidates.size(), 2);
    // Stays alive to the end of the test, so its kept statement still exists when the other
    // connection asks for the lock.
    exchange::RowCopy copy(*package, *x.receiver);
    // One rowid is asked for and one row is copied, so the reading statement has certainly been
    // used.
    EXPECT_EQ(copy.copyRows(PackageTables::candidates(), {candidates.first().rowid}), 1);
    auto writer = db::Connection::open(path, kPassword);
    // Without a waiting time a remaining lock shows at once as an error.
    writer->setBusyTimeout(0);
    EXPECT_NO_THROW(writer->execScript(QStringLiteral("BEGIN EXCLUSIVE; COMMIT")));
}

// Runs export, import and completeness check with six and then with five candidates. Six must be
// reported step by step; five must produce no report at all.
TEST(ExchangeProgress, ReportedStepByStepOnlyForMoreThanAFewCandidates)
{
    // The total stays at -1 unless start is called, which tells a run without a report from one
    // that reports zero steps.
    struct Recorder : exchange::ExchangeProgress {
        int total = -1;
        QList<int> steps;
        int finished = 0;
        void start(const QString &, int t) override { total = t; }
        void advance(int done) override { steps << done; }
        void finish() override { ++finished; }
    };
    Exchange x;
    test::CandidateFactory factory(*x.sender, {16, 1, 2});
    QList<qint64> ids;
    for (int i = 1; i <= 6; ++i)
        ids << factory.add(i);
    x.questions.replace = true; // the second round replaces five: work to do, but only a few
    // The second selection is the first five of the same candidates, which lies just below the
    // limit.
    for (const QList<qint64> &chosen : {ids, ids.mid(0, 5)}) {
        const bool shown = chosen.size() > 5;
        SCOPED_TRACE(chosen.size());
        Recorder exporting;
        PackageExport exporter(*x.sender, kPassword);
        exporter.setProgress(&exporting);
        const QString path = x.t.path(QStringLiteral("p%1.mdb").arg(chosen.size()));
        exporter.write(chosen, path);
        EXPECT_EQ(exporting.total > 0, shown);
        // A report that is shown has to end at its own total; without one, both sides are -1.
        EXPECT_EQ(exporting.steps.isEmpty() ? -1 : exporting.steps.last(), shown ? exporting.total : -1);

        Recorder importing;
        PackageImport importer(*x.receiver, x.questions);
        importer.setProgress(&importing);
        EXPECT_EQ(importer.importAll(*PackageFile::open(path, kPassword)).added + x.questions.count(Question::Replace),
                  int(chosen.size()));
        // The import reports one step per candidate, so the total is six and the steps run from 1
        // to 6 without a gap.
        EXPECT_EQ(importing.total, shown ? 6 : -1);
        EXPECT_EQ(importing.steps, shown ? (QList<int>{1, 2, 3, 4, 5, 6}) : QList<int>{});

        Recorder checking;
        exchange::CompletenessCheck check(*x.sender, kPassword);
        check.setProgress(&checking);
        // The check looks at the sender's candidates directly. Its messages are dropped, since
        // only the progress is of interest.
        check.run(chosen, [](const QString &) {});
        EXPECT_EQ(checking.steps.size(), shown ? 6 : 0);
        // A report that was started must be finished exactly once, and one that never started must
        // not be finished.
        EXPECT_EQ(checking.finished, shown ? 1 : 0);
    }
}
