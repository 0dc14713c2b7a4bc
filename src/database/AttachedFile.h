#pragma once
#include <QString>

namespace ovra::db {

class Connection;

// Another encrypted file attached read-only to a connection under `schema`:
// with the key `keySource` derived for it already (no second derivation from
// the password, tens of milliseconds a file), never created when it went
// away, and while it is attached the connection trusts no schema, so nothing
// the file declares can call our functions. Detached again when this goes.
class AttachedFile {
public:
    AttachedFile(Connection &into, const QString &schema, Connection &keySource, const QString &password);
    ~AttachedFile();
    AttachedFile(const AttachedFile &) = delete;
    AttachedFile &operator=(const AttachedFile &) = delete;

    const QString &schema() const { return m_schema; }
    // "<schema>.<table>", quoted
    QString table(const QString &name) const;

private:
    Connection &m_into;
    QString m_schema;
    int m_trustedBefore = 1;
};

} // namespace ovra::db
