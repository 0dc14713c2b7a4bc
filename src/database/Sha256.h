#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace ovra::db {

// SHA-256 over bytes given piece by piece, with the processor's own
// instructions where it has them (several times the speed of QtCore's, which
// counts when a backup of hundreds of megabytes is hashed).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView bytes);
    // the digest in lower-case hex; ends the hashing
    QByteArray hex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace ovra::db
