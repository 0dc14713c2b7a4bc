#pragma once
#include <QListWidget>

namespace ovra::db {
class Connection;
}

namespace ovra::candidates {

// What one candidate's saved record lacks (by the completeness rules) and
// the hints on values that look wrong, one line each; choosing a line
// names the table, column and row it is about.
class CandidateCheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CandidateCheckList(QWidget *parent = nullptr);

    void fill(db::Connection &connection, qint64 candidate, bool unsavedChanges);
    // the lines that lead to a value, in their order
    QStringList entries() const;

signals:
    void fieldChosen(const QString &table, const QString &column, qint64 row);

private:
    void addEntry(const QString &text, const QString &table, const QString &column, qint64 row);
    void addNote(const QString &text);
};

} // namespace ovra::candidates
