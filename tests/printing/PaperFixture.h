#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <tuple>

namespace ovra::db {
class Connection;
}

namespace ovra::test {

// Candidates for the nomination papers in a real database: every column
// filled (CandidateFactory), then the values a reader checks set to readable
// ones with real dictionary rows, and the list tables refilled to the counts
// a case asks for.
class PaperFixture {
public:
    explicit PaperFixture(db::Connection &connection);

    // A readable candidate of `channel`: 2 education rows, 3 of every other
    // list, 3 academicians (channel 1), 中共 and 九三学社 as current parties.
    qint64 add(const QString &name, int channel);
    // Every column and list at its full size (the benchmark's candidate).
    qint64 addMaximal(int seed, int channel);

    void set(qint64 id, const QString &table, const QString &column, const QVariant &value);
    void setEducation(qint64 id, int rows);
    void setAcademicians(qint64 id, int count);
    // (name, end month or null) in order
    void setParties(qint64 id, const QList<QPair<QString, QVariant>> &parties);
    // a group with these members (name, 序号, title ID) and the candidates' votes
    void setGroup(const QString &uuid, int voters, const QList<std::tuple<QString, int, int>> &members);
    void assign(qint64 id, const QString &uuid, const QVariant &votes);
    void setAchievementsDocument(qint64 id, const QByteArray &bytes);

private:
    void insert(const QString &table, const QVariantMap &values);
    void clearList(qint64 id, const QString &table);
    void listRow(qint64 id, const QString &table, int seq, const QVariantMap &values);
    db::Connection &m_connection;
    int m_seed = 1;
};

} // namespace ovra::test
