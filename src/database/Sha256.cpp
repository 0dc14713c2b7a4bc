/*
 * Wraps one OpenSSL digest context: the constructor starts the hash, add() feeds it piece by
 * piece, and hex() finalises it. After hex() the object takes no more bytes and gives no second
 * digest. An EVP call that does not return 1 becomes a DbError.
 */
#include "Sha256.h"

#include "DbError.h"

#include <openssl/evp.h>

namespace ovra::db {

struct Sha256::Context {
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    if (!m_context->md || EVP_DigestInit_ex(m_context->md, EVP_sha256(), nullptr) != 1)
        throw DbError(QStringLiteral("无法计算校验值（SHA-256）。"));
}

// Defined here, where Context is complete, because unique_ptr needs the full type to delete it.
Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView bytes)
{
    if (EVP_DigestUpdate(m_context->md, bytes.data(), size_t(bytes.size())) != 1)
        throw DbError(QStringLiteral("无法计算校验值（SHA-256）。"));
}

QByteArray Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(m_context->md, digest, &size) != 1)
        throw DbError(QStringLiteral("无法计算校验值（SHA-256）。"));
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

} // namespace ovra::db
