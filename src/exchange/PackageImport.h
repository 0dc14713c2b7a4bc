#pragma once
#include "PackageCandidate.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// Every question is asked before anything is written. Then, when some
// local candidate is to be replaced, a safety copy of the local database
// is taken (once per import object), the committee (when taken over) is
// replaced all or nothing, and each candidate is written all or nothing:
// a failure leaves that local candidate as it was, keeps what was imported
// before it and stops the import with a text naming the file and the table.
class PackageImport {
public:
    struct Result {
        int added = 0;    // new local candidates
        int replaced = 0; // local candidates replaced by the package's
        int skipped = 0;  // the user kept the local candidate
        bool committee = false;
        int failedFiles = 0;
        QString safetyCopy; // path of the copy taken, empty when none
    };

    PackageImport(db::Connection &local, ExchangeQuestions &questions);
    void setProgress(ExchangeProgress *progress) { m_progress = progress; }

    // The chosen candidates of one open package (sender's IDs, in order).
    Result importCandidates(PackageFile &package, const QList<qint64> &ids);
    Result importAll(PackageFile &package);
    // Every candidate of every file. A missing or failing file is told
    // through the questions' error and the next file follows.
    Result importFiles(const QStringList &files, const QString &password);

    static QString committeeQuestion();
    static QString replaceQuestion(const QString &name, const QString &number);

private:
    struct Planned {
        PackageCandidate candidate;
        bool replace = false;
    };
    bool offersCommittee(PackageFile &package);
    void importCommittee(PackageFile &package, RowCopy &copy);
    void importCandidate(PackageFile &package, RowCopy &copy, const Planned &planned);
    void makeSafetyCopy(Result &result);

    db::Connection &m_local;
    ExchangeQuestions &m_questions;
    ExchangeProgress *m_progress = nullptr;
    bool m_safetyCopyMade = false;
};

} // namespace ovra::exchange
