#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace ovra::db {
class Connection;
}

namespace ovra::test {

// Writes complete candidates: every column of the candidate row and of all
// its child tables filled to its full size, with quotes and statement text
// in the texts, every list table filled to its row limit. Also writes a
// committee group with members.
class CandidateFactory {
public:
    struct Options {
        int blobSize = 256;        // photograph and achievements document, bytes each
        int listRows = 0;          // rows per list table; 0 for each table's own limit
        int channel = 2;           // 提名渠道ID
        int documentSize = -1;     // 主要成就文档 alone, bytes; -1 for blobSize
    };

    CandidateFactory(db::Connection &connection, Options options);
    explicit CandidateFactory(db::Connection &connection);

    // A new candidate; `seed` makes its values, `overrides` set columns of
    // the candidate row. Returns the ID.
    qint64 add(int seed, const QVariantMap &overrides = {});
    void addCommittee(const QString &uuid, const QString &name, int members);

    static QString text(int seed, int size); // exactly `size` characters, quotes and SQL inside

private:
    QVariant value(const QString &table, const QString &column, int seed, int row);
    void insert(const QString &table, const QVariantMap &values);
    db::Connection &m_connection;
    Options m_options;
};

} // namespace ovra::test
