#pragma once
#include "ImportPlan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class ExchangeProgress;
class ExchangeQuestions;
class PackageFile;
class RowCopy;

// Reads candidates from exchange packages into the local database.
//
// Candidates are chosen and linked by their 候选人UUID, never by the
// sender's ID. The import runs from the plan of ImportPlanner, the one a
// page or a dry run shows; every question is asked before anything is
// written. Then the
// write lock is taken (waiting for another program a few seconds at most);
// when some local candidate or the committee is to be replaced, a dated
// backup of the local database is made under that lock (once per import
// object), and nothing is written when it fails. The committee (when taken over) is replaced all or nothing and
// each candidate is written all or nothing. A failure keeps the whole
// candidates written before it, stops the import and says which candidates
// of the file are in the database; when the engine itself undid the file's
// work (disk full), it says that none are.
class PackageImport {
public:
    struct Result {
        int added = 0;    // new local candidates
        int replaced = 0; // local candidates replaced by the package's
        int skipped = 0;  // the user kept the local candidate
        bool committee = false;
        int failedFiles = 0;
        QString backup; // path of the dated backup made before replacing, empty when none
        QStringList written; // "姓名[证件号码：…]" of every candidate now in the database
    };

    PackageImport(db::Connection &local, ExchangeQuestions &questions);
    void setProgress(ExchangeProgress *progress) { m_progress = progress; }

    // How candidates are written: a part of the file's candidates at a time,
    // one statement per table (the package attached to the local
    // connection), or each candidate on its own, as a failing part is
    // written again to find the candidate that fails. Both end in the same
    // database.
    enum class Copy { Together, OneByOne };
    void setCopy(Copy copy) { m_copy = copy; }

    // The chosen candidates of one open package (their 候选人UUID, in order).
    // A failure throws a text that names the candidates kept.
    Result importCandidates(PackageFile &package, const QStringList &uuids);
    Result importAll(PackageFile &package);
    // Every candidate of every file. A missing or failing file is told
    // through the questions' error and the next file follows; the result
    // counts what failing files wrote too.
    Result importFiles(const QStringList &files, const QString &password);

    // the exception being handled as the user reads it (the engine's with its explanation)
    static QString failureText();
    static QString committeeQuestion();
    static QString replaceQuestion(const QString &name, const QString &number);
    static QString busyText();
    // the local data changed between the plan and the write lock
    static QString changedMeanwhileText();
    // the end of an import for people: "数据导入完成" and what it did
    static QString doneText(const Result &result);

private:
    void importInto(PackageFile &package, const QStringList &uuids, Result &result, ImportPlan::Questioning &run);
    void importCommittee(PackageFile &package, RowCopy &copy);
    void importCandidate(PackageFile &package, RowCopy &copy, const ImportPlan::Entry &planned, const QVariantMap &overrides);
    void makeBackup(Result &result);

    db::Connection &m_local;
    ExchangeQuestions &m_questions;
    ExchangeProgress *m_progress = nullptr;
    bool m_backupMade = false;
    Copy m_copy = Copy::Together;
};

} // namespace ovra::exchange
