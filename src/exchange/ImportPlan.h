#pragma once
#include "PackageCandidate.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ovra::exchange {

class ExchangeQuestions;

// What importing one package would do, worked out before anything is
// written: for each chosen candidate whether it is new, replaces local
// candidates or is refused (and why), and what becomes of the package's
// department information and committee. The import runs from this plan;
// a page or a dry run shows it.
struct ImportPlan {
    enum class Action { New, Replace, Refused };

    struct Local { // a live local candidate that has the package candidate's number
        qint64 id = 0;
        QString name;
        QString modified; // 修改时间
    };

    struct Entry {
        PackageCandidate candidate;
        Action action = Action::New;
        QList<Local> local;  // the live local candidates it replaces
        QString earlierFile; // it replaces the candidate that an earlier file of the same run brings
        QString reason;      // why it is refused

        QString actionText() const; // 新增 / 替换本地 ID n / 不导入
        QString localNames() const;
        QString localModified() const;
        QString label() const; // 姓名[证件号码：…]
        // a local candidate it replaces was changed after the package's copy
        bool localNewer() const;
    };

    struct Committee {
        bool carried = false; // the package holds department information, groups or members
        bool offered = false; // the import asks whether to take them over
        bool taken = false;   // the answer was yes
        QString reason;       // why they are not offered although carried
        int departmentRows = 0;
        int groupsNew = 0;
        int groupsReplaced = 0; // local groups of the same UUID, replaced with their members
        int members = 0;

        QString text() const; // one line for people
    };

    // What holds across the questions of one import run, file after file.
    struct Questioning {
        std::optional<bool> replaceAll; // 全部是 or 全部否 was answered
        bool severalFiles = false;      // the questions name their file
        bool moreFiles = false;         // files follow this one
    };

    QString file;    // the package's path
    bool read = false; // the package could be opened and read
    QString refusal; // nothing of the file is imported, and why
    Committee committee;
    QList<Entry> entries;

    // The import's questions, in the order it asks them: the committee
    // first, then one per candidate that would replace local ones (全部是 /
    // 全部否 answer the rest of the run). A no turns that candidate into a
    // refused one.
    void answer(ExchangeQuestions &questions);
    void answer(ExchangeQuestions &questions, Questioning &run);
    // The same with fixed answers (a dry run).
    void decide(bool replace, bool takeCommittee);

    int count(Action action) const;
    bool writesAnything() const { return committee.taken || count(Action::New) + count(Action::Replace) > 0; }
    QString summary() const; // 新增 a 名，替换 b 名，不导入 c 名

    static QString keptReason(const Entry &entry);
    // why a committee the user took is not imported after all
    static QString withoutCandidatesText();

private:
    void settle(const std::function<bool()> &committee, const std::function<bool(const Entry &)> &replace);
};

} // namespace ovra::exchange
