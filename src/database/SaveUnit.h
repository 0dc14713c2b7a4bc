#pragma once
#include <QString>

#include <functional>
#include <vector>

namespace ovra::db {

class Connection;
class RecordSet;

// The one way a page saves several record sets: each set is posted in the
// order added, stopping at the first failure; then every set is written in
// one transaction; the sets count as saved only once the outermost
// transaction has committed. A failure throws SaveError naming the set and
// the column; nothing is written and every change stays pending.
class SaveUnit {
public:
    using BeforeWrite = std::function<void()>;

    explicit SaveUnit(Connection &connection);

    // `beforeWrite` runs when the set holds changes to write, after every
    // set was posted and before anything is written: the place for stamps
    // that other sets must carry in the same save.
    void add(RecordSet *set, BeforeWrite beforeWrite = {});
    const std::vector<RecordSet *> &sets() const { return m_sets; }

    bool pending() const;
    void save();
    void cancel(); // drops the edits and pending changes of every set

    // The column a failure text names, empty when it names none.
    static QString columnOf(const QString &message);

private:
    Connection &m_connection;
    std::vector<RecordSet *> m_sets;
    std::vector<BeforeWrite> m_beforeWrite;
};

} // namespace ovra::db
