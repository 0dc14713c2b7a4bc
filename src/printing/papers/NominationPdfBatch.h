#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ovra::office {
class OfficeSession;
}
namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// The nomination document of many candidates, one PDF each, all made by one
// office that stays running between them. A candidate that fails is told
// and the next one goes on. Each PDF is made whole in a hidden folder inside
// the target folder and then renamed to the single print's name; a second
// candidate of the same name gets the next number ("…的提名书2.pdf") instead
// of replacing the first one's document.
class NominationPdfBatch {
public:
    struct Item {
        qint64 id = 0;
        QString name;
        bool ok = false;
        QString path;         // when ok
        QString errorCaption; // when not
        QString errorText;
        QStringList notes;
    };
    // Told before each candidate: the candidates done, all of them, the name
    // of the one now made. Returning false stops before that candidate.
    using Progress = std::function<bool(int done, int total, const QString &name)>;

    // `nominatingUnit` reads the setting 是否提名单位, as for a single document.
    NominationPdfBatch(office::OfficeSession &session, db::RecordSet &query, std::function<int()> nominatingUnit);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // One item per candidate tried, in the order given; fewer than `ids`
    // only when the progress stopped the batch. Throws OfficeError when
    // nothing at all can be written into `folder`.
    QList<Item> run(const QList<qint64> &ids, const QString &folder);

    // Removes the hidden folders of batches into `folder` that were killed
    // (their process is gone); returns how many. run() does so first.
    static int removeStaleStaging(const QString &folder);

    static int failedCount(const QList<Item> &items);
    // What was written and what failed, for people: the counts, the files
    // written (with their notes), each failed candidate with its error.
    static QString headline(const QList<Item> &items, int asked);
    static QStringList writtenLines(const QList<Item> &items);
    static QStringList failedLines(const QList<Item> &items);
    // All of it in one text; with `linesPerList` each list is cut to that many lines.
    static QString summary(const QList<Item> &items, int asked, int linesPerList = 0);

private:
    Item makeOne(qint64 id, const QString &name, const QString &staging, const QString &folder);

    office::OfficeSession &m_session;
    db::RecordSet &m_query;
    std::function<int()> m_nominatingUnit;
    Progress m_progress;
    QHash<QString, int> m_usedNames;
};

} // namespace ovra::printing
