// The verdicts the engine keeps on the achievements documents: the hints
// they give are the hints of reading every document, whoever wrote it.
#include "CandidateFactory.h"
#include "Connection.h"
#include "ExchangeTestSupport.h"
#include "InstructionVerdicts.h"
#include "LocalDatabase.h"
#include "PackageExport.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "PlausibilityHints.h"
#include "Statement.h"
#include "TemplateInstruction.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

const QString kPassword = QString::fromLatin1(test::kPassword);

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// the office's Word 97 file made from the template
QByteArray wordFile()
{
    return fileBytes(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/documents/提名书主要成就.doc")));
}

QByteArray overwritten(QByteArray document)
{
    const QByteArray wide = nomination::TemplateInstruction::utf16le();
    return document.replace(wide, QByteArray(wide.size(), 'a'));
}

bool hinted(db::Connection &c, qint64 id)
{
    for (const nomination::PlausibilityHint &h :
         nomination::PlausibilityHints::evaluate(c, nomination::CandidateSelection::of({id})))
        if (h.column == QStringLiteral("主要成就文档"))
            return true;
    return false;
}

void setDocument(db::Connection &c, qint64 id, const QVariant &document)
{
    c.exec(QStringLiteral("UPDATE 候选人补充信息 SET 主要成就文档 = :D WHERE 候选人ID = :ID"),
           {{QStringLiteral("D"), document}, {QStringLiteral("ID"), id}});
}

// the verdict kept for the candidate: null when none
QVariant verdict(db::Connection &c, qint64 id)
{
    return c.scalar(
        QStringLiteral("SELECT 含说明 FROM %1 WHERE 候选人ID = :ID").arg(nomination::InstructionVerdicts::table()),
        {{QStringLiteral("ID"), id}});
}

qint64 addCandidate(db::Connection &c, int seed = 1)
{
    return test::CandidateFactory(c, {16, 1, 1}).add(seed, {{QStringLiteral("证件类型"), QStringLiteral("护照")}});
}

QStringList triggersOn(db::Connection &c, const QString &table)
{
    QStringList names;
    db::Statement q(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' AND tbl_name='%1'").arg(table));
    while (q.step())
        names << q.value(0).toString();
    return names;
}

} // namespace

// Each document gives the same hint whether its verdict was written with it,
// found when the table was made, or no verdict is kept at all.
TEST(InstructionVerdicts, TheHintOfAKeptVerdictIsTheHintOfTheBytes)
{
    const QByteArray word = wordFile();
    const QByteArray flat = fileBytes(QStringLiteral(OVRA_TEMPLATES_DIR "/提名书主要成就.fodt"));
    ASSERT_TRUE(nomination::TemplateInstruction::foundIn(word));
    struct Case {
        const char *what;
        QVariant document;
        bool hint;
        bool kept; // a verdict is kept (documents stored as blobs)
    };
    const std::vector<Case> cases{
        {"Word 97 file still holding it", word, true, true},
        {"flat ODF file still holding it", flat, true, true},
        {"the Word 97 paragraph written over", overwritten(word), false, true},
        {"the ODF paragraph written over", QByteArray(flat).replace(nomination::TemplateInstruction::utf8(), "x"),
         false, true},
        {"an empty document", QByteArray(""), false, true},
        {"no document", QVariant(), false, false},
        {"the words as text, not a blob", nomination::TemplateInstruction::text(), true, false},
    };
    enum class Way { WrittenWithIt, FoundWhenMade, NoneKept };
    for (const Case &k : cases) {
        for (Way way : {Way::WrittenWithIt, Way::FoundWhenMade, Way::NoneKept}) {
            SCOPED_TRACE(testing::Message() << k.what << ", way " << int(way));
            test::TestDatabase t;
            auto c = t.empty();
            if (way == Way::WrittenWithIt)
                nomination::InstructionVerdicts::ensure(*c);
            const qint64 id = addCandidate(*c);
            setDocument(*c, id, k.document);
            if (way == Way::FoundWhenMade)
                nomination::InstructionVerdicts::ensure(*c);
            EXPECT_EQ(hinted(*c, id), k.hint);
            if (way == Way::NoneKept) {
                EXPECT_FALSE(nomination::InstructionVerdicts::intact(*c));
                continue;
            }
            EXPECT_TRUE(nomination::InstructionVerdicts::intact(*c));
            EXPECT_EQ(verdict(*c, id).isNull(), !k.kept);
            if (k.kept) {
                EXPECT_EQ(verdict(*c, id).toBool(), k.hint);
            }
        }
    }
}

// A kept verdict of the document's length stands for its bytes: the hints do
// not read them (here a verdict planted by hand tells them apart).
TEST(InstructionVerdicts, AKeptVerdictIsReadInsteadOfTheDocument)
{
    test::TestDatabase t;
    auto c = t.empty();
    nomination::InstructionVerdicts::ensure(*c);
    const qint64 id = addCandidate(*c);
    setDocument(*c, id, overwritten(wordFile()));
    ASSERT_FALSE(hinted(*c, id));
    c->exec(QStringLiteral("UPDATE %1 SET 含说明 = 1").arg(nomination::InstructionVerdicts::table()));
    EXPECT_TRUE(hinted(*c, id));
    // of another length it is stale, and the bytes are searched
    c->exec(QStringLiteral("UPDATE %1 SET 长度 = 长度 + 1").arg(nomination::InstructionVerdicts::table()));
    EXPECT_FALSE(hinted(*c, id));
}

// Documents changed by another program (the sqlcipher tool, an older
// version, a replacing import) through any statement get their verdict anew;
// a file whose triggers were taken away is searched, and made sound again
// when the program next opens it.
TEST(InstructionVerdicts, ADocumentChangedBehindOurBackIsNeverTrustedWrongly)
{
    const QByteArray with = wordFile();
    const QByteArray without = overwritten(with);
    ASSERT_EQ(with.size(), without.size()); // the same length: only the bytes tell
    struct Case {
        const char *what;
        std::function<void(db::Connection &, qint64)> change;
    };
    const std::vector<Case> cases{
        {"UPDATE",
         [&](db::Connection &c, qint64 id) { setDocument(c, id, with); }},
        {"UPDATE OR IGNORE",
         [&](db::Connection &c, qint64 id) {
             c.exec(QStringLiteral("UPDATE OR IGNORE 候选人补充信息 SET 主要成就文档 = :D WHERE 候选人ID = :ID"),
                    {{QStringLiteral("D"), with}, {QStringLiteral("ID"), id}});
         }},
        {"INSERT OR REPLACE of the whole row",
         [&](db::Connection &c, qint64 id) {
             c.exec(QStringLiteral("CREATE TEMP TABLE r AS SELECT * FROM 候选人补充信息 WHERE 候选人ID = :ID"), {{QStringLiteral("ID"), id}});
             c.exec(QStringLiteral("UPDATE temp.r SET 主要成就文档 = :D"), {{QStringLiteral("D"), with}});
             c.exec(QStringLiteral("INSERT OR REPLACE INTO main.候选人补充信息 SELECT * FROM temp.r"));
         }},
        {"DELETE and INSERT OR IGNORE",
         [&](db::Connection &c, qint64 id) {
             c.exec(QStringLiteral("CREATE TEMP TABLE r AS SELECT * FROM 候选人补充信息 WHERE 候选人ID = :ID"), {{QStringLiteral("ID"), id}});
             c.exec(QStringLiteral("UPDATE temp.r SET 主要成就文档 = :D"), {{QStringLiteral("D"), with}});
             c.exec(QStringLiteral("DELETE FROM main.候选人补充信息 WHERE 候选人ID = :ID"), {{QStringLiteral("ID"), id}});
             c.exec(QStringLiteral("INSERT OR IGNORE INTO main.候选人补充信息 SELECT * FROM temp.r"));
         }},
        {"the row moved to another candidate",
         [&](db::Connection &c, qint64 id) {
             // the other candidate's row goes, this one's document becomes its
             const qint64 other = addCandidate(c, 2);
             setDocument(c, other, without);
             c.exec(QStringLiteral("DELETE FROM 候选人补充信息 WHERE 候选人ID = :O"), {{QStringLiteral("O"), other}});
             setDocument(c, id, with);
             c.exec(QStringLiteral("UPDATE 候选人补充信息 SET 候选人ID = :O WHERE 候选人ID = :ID"),
                    {{QStringLiteral("O"), other}, {QStringLiteral("ID"), id}});
             c.exec(QStringLiteral("INSERT INTO 候选人补充信息 (候选人ID, 主要成就文档) VALUES (:ID, :D)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("D"), with}});
         }},
        {"triggers dropped by another program, then UPDATE",
         [&](db::Connection &c, qint64 id) {
             for (const QString &name : triggersOn(c, QStringLiteral("候选人补充信息")))
                 c.execScript(QStringLiteral("DROP TRIGGER %1").arg(db::Connection::quoteIdentifier(name)));
             setDocument(c, id, with);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        test::TestDatabase t;
        const QString path = t.buildDelivered();
        qint64 id = 0;
        {
            auto ours = nomination::LocalDatabase::open(path, kPassword);
            id = addCandidate(*ours);
            setDocument(*ours, id, without);
            ASSERT_FALSE(hinted(*ours, id));
            ASSERT_EQ(verdict(*ours, id), QVariant(0));
        }
        {
            auto other = db::Connection::open(path, kPassword); // a program that knows nothing of verdicts
            k.change(*other, id);
            EXPECT_TRUE(hinted(*other, id));
        }
        auto ours = nomination::LocalDatabase::open(path, kPassword);
        EXPECT_TRUE(nomination::InstructionVerdicts::intact(*ours));
        EXPECT_TRUE(hinted(*ours, id));
        EXPECT_EQ(verdict(*ours, id), QVariant(1));
    }
}

// The verdicts stay at home: a package holds no table or trigger of them,
// and the candidates it brings get theirs as they are imported.
TEST(InstructionVerdicts, NeverInAPackageAndMadeOnImport)
{
    test::TestDatabase t;
    const QString senderPath = t.buildDelivered(QStringLiteral("sender.mdb"));
    auto sender = nomination::LocalDatabase::open(senderPath, kPassword);
    const qint64 id = addCandidate(*sender);
    setDocument(*sender, id, wordFile());
    ASSERT_EQ(verdict(*sender, id), QVariant(1));
    const QString package = t.path(QStringLiteral("package.mdb"));
    exchange::PackageExport(*sender, kPassword).write({id}, package);
    {
        auto p = db::Connection::openReadOnly(package, kPassword);
        EXPECT_FALSE(p->tableExists(nomination::InstructionVerdicts::table()));
        EXPECT_EQ(p->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger'")), QVariant(0));
    }
    const QString receiverPath = t.buildDelivered(QStringLiteral("receiver.mdb"));
    auto receiver = nomination::LocalDatabase::open(receiverPath, kPassword);
    test::setSettings(*receiver, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
    struct Yes : exchange::ExchangeQuestions {
        bool ask(Question, const QString &) override { return true; }
        void error(const QString &) override {}
    } answers;
    const auto result = exchange::PackageImport(*receiver, answers).importAll(*exchange::PackageFile::open(package, kPassword));
    ASSERT_EQ(result.added, 1);
    const qint64 imported = receiver->scalar(QStringLiteral("SELECT max(ID) FROM 候选人")).toLongLong();
    EXPECT_EQ(verdict(*receiver, imported), QVariant(1));
    EXPECT_TRUE(hinted(*receiver, imported));
}

// A writer killed at any moment leaves a verdict that is its document's: the
// verdict is written in the same transaction as the document.
TEST(InstructionVerdicts, AKilledWriterLeavesNoWrongVerdict)
{
    test::TestDatabase t;
    const QString path = t.buildDelivered();
    const QByteArray with = wordFile();
    const QByteArray without = overwritten(with);
    qint64 id = 0;
    {
        auto c = nomination::LocalDatabase::open(path, kPassword);
        id = addCandidate(*c);
    }
    constexpr int kKills = 16;
    for (int k = 0; k < kKills; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                auto c = db::Connection::open(path, kPassword);
                for (int i = 0;; ++i) {
                    db::Transaction transaction(*c);
                    setDocument(*c, id, (i % 2) ? with : without);
                    c->exec(QStringLiteral("UPDATE 候选人补充信息 SET 修改时间 = datetime('now') WHERE 候选人ID = :ID"),
                            {{QStringLiteral("ID"), id}});
                    transaction.commit();
                }
            } catch (...) {
                ::_exit(3);
            }
        }
        ::usleep(useconds_t(20000 + 7000 * k));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";
        auto c = db::Connection::open(path, kPassword); // rolls back what the killed writer left
        ASSERT_TRUE(nomination::InstructionVerdicts::intact(*c));
        db::Statement q(*c, QStringLiteral("SELECT 主要成就文档 FROM 候选人补充信息 WHERE 候选人ID = %1").arg(id));
        ASSERT_TRUE(q.step());
        const bool holds = nomination::TemplateInstruction::foundIn(q.bytes(0));
        q.reset();
        EXPECT_EQ(verdict(*c, id).toBool(), holds) << "killed after kill " << k;
        EXPECT_EQ(hinted(*c, id), holds);
    }
}

// A file that may not be written is read as it is: no table is made, every
// document is searched.
TEST(InstructionVerdicts, AReadOnlyFileIsLeftAsItIs)
{
    test::TestDatabase t;
    const QString path = t.buildDelivered();
    qint64 id = 0;
    {
        auto c = db::Connection::open(path, kPassword);
        id = addCandidate(*c);
        setDocument(*c, id, wordFile());
    }
    auto c = db::Connection::openReadOnly(path, kPassword);
    nomination::InstructionVerdicts::ensure(*c);
    EXPECT_FALSE(c->tableExists(nomination::InstructionVerdicts::table()));
    EXPECT_TRUE(hinted(*c, id));
}
