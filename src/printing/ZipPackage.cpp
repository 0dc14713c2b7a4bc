/*
 * Reads a zip archive into named byte blocks and writes such blocks back as a zip, wholly in
 * memory. Reading goes by the central directory near the archive's end: a first pass checks names,
 * methods and declared sizes before anything is unpacked, and a second finds the data through the
 * local headers, unpacks it and compares the checksum. Writing builds the members and the
 * directory side by side and joins them at the end.
 */
#include "ZipPackage.h"

#include <QSet>
#include <QtEndian>

#include <zlib.h>

namespace ovra::printing {

namespace {

constexpr int kMaxEntries = 10000;

quint32 le32(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

const QString kDamaged = QStringLiteral("文件已损坏");

// Inflates at most `size` bytes; false when the data is damaged or holds more.
bool inflateExactly(const char *data, qint64 length, qint64 size, QByteArray &out)
{
    out.resize(size);
    z_stream z{};
    // Negative window bits select raw deflate, since zip members carry no zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(length);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(size);
    int rc = inflate(&z, Z_FINISH);
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        // the output is full: whole only when nothing more would come
        char extra;
        // A stream of exactly the declared size ends without touching this spare byte. With a size
        // of 5, a sixth byte would fill it and the data is refused.
        z.next_out = reinterpret_cast<Bytef *>(&extra);
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        if (rc != Z_STREAM_END || z.avail_out == 0) {
            inflateEnd(&z);
            return false;
        }
    }
    // A stream that ends early is refused too, such as 3 bytes for a declared 5.
    const bool whole = rc == Z_STREAM_END && z.total_out == uLong(size);
    inflateEnd(&z);
    return whole;
}

} // namespace

// A refusal stores its reason in problem and returns no entries. Success leaves problem as it was,
// so only problem tells an archive without members from a failure.
std::vector<ZipPackage::Entry> ZipPackage::read(const QByteArray &zip, qint64 maxTotal, QString *problem)
{
    const auto fail = [problem](const QString &why) {
        *problem = why;
        return std::vector<Entry>();
    };
    const qint64 size = zip.size();
    // The end record is 22 bytes plus an optional comment, so it is searched for from the back.
    const qint64 eocd = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (eocd < 0 || eocd + 22 > size)
        return fail(kDamaged);
    const quint32 count = le16(zip, eocd + 10);
    const qint64 dirSize = le32(zip, eocd + 12), dirStart = le32(zip, eocd + 16);
    // Fields with all bits set are the Zip64 mark for a value kept elsewhere, which is not read
    // here.
    if (count == 0xFFFF || dirStart == 0xFFFFFFFF || dirStart + dirSize > eocd)
        return fail(QStringLiteral("压缩格式不受支持或文件已损坏"));
    if (count > kMaxEntries)
        return fail(QStringLiteral("文件中的成员过多（%1 个）").arg(count));

    struct Member {
        QString name;
        quint16 method;
        quint32 crc;
        qint64 packed, unpacked, local;
    };
    std::vector<Member> members;
    QSet<QString> names;
    qint64 total = 0;
    qint64 at = dirStart;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > eocd || le32(zip, at) != 0x02014b50)
            return fail(kDamaged);
        const quint16 flags = le16(zip, at + 8);
        Member m{{}, le16(zip, at + 10), le32(zip, at + 16), le32(zip, at + 20), le32(zip, at + 24), le32(zip, at + 42)};
        // Name, extra field and comment follow the fixed 46 bytes; a name of 8 bytes alone puts
        // the next record 54 bytes on.
        const qint64 nameLength = le16(zip, at + 28), next = at + 46 + nameLength + le16(zip, at + 30) + le16(zip, at + 32);
        if (next > eocd)
            return fail(kDamaged);
        m.name = QString::fromUtf8(zip.constData() + at + 46, nameLength);
        // Bit 0 marks encryption, bit 6 strong encryption.
        if (flags & 0x41)
            return fail(QStringLiteral("文档已加密"));
        if (m.method != 0 && m.method != 8)
            return fail(QStringLiteral("压缩格式不受支持"));
        if (m.packed == 0xFFFFFFFF || m.unpacked == 0xFFFFFFFF || m.local == 0xFFFFFFFF)
            return fail(QStringLiteral("压缩格式不受支持"));
        // With two members of one name, readers could disagree on which one counts.
        if (names.contains(m.name))
            return fail(QStringLiteral("文件中有同名的成员“%1”").arg(m.name));
        names.insert(m.name);
        // The limit is applied to declared sizes before memory is taken for the contents; the
        // second pass then refuses a member that unpacks to another size.
        total += m.unpacked;
        if (total > maxTotal)
            return fail(QStringLiteral("解压后超过 %1 MB").arg(maxTotal >> 20));
        members.push_back(m);
        at = next;
    }

    std::vector<Entry> entries;
    entries.reserve(members.size());
    for (const Member &m : members) {
        if (m.local + 30 > size || le32(zip, m.local) != 0x04034b50)
            return fail(kDamaged);
        // The local header's own lengths are used, since its extra field may differ from the
        // directory's. The sizes come from the directory, because a local header may hold zeros
        // for them.
        const qint64 data = m.local + 30 + le16(zip, m.local + 26) + le16(zip, m.local + 28);
        if (data + m.packed > size)
            return fail(kDamaged);
        Entry e{m.name, {}};
        if (m.method == 0) {
            if (m.packed != m.unpacked)
                return fail(kDamaged);
            e.data = zip.mid(data, m.packed);
        } else if (!inflateExactly(zip.constData() + data, m.packed, m.unpacked, e.data)) {
            return fail(kDamaged);
        }
        if (crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size())) != m.crc)
            return fail(kDamaged);
        entries.push_back(std::move(e));
    }
    return entries;
}

QByteArray ZipPackage::write(const std::vector<Entry> &entries)
{
    std::vector<const Entry *> order;
    // OpenDocument wants mimetype first and uncompressed: after a 30-byte header and the 8-byte
    // name its text starts at byte 38, readable without unpacking.
    for (const Entry &e : entries)
        if (e.name == QLatin1String("mimetype"))
            order.push_back(&e);
    for (const Entry &e : entries)
        if (e.name != QLatin1String("mimetype"))
            order.push_back(&e);

    QByteArray out, directory;
    for (const Entry *e : order) {
        const bool stored = e->name == QLatin1String("mimetype");
        QByteArray packed;
        if (stored) {
            packed = e->data;
        } else {
            // The bound allows for data that does not shrink, so a single deflate call has room to
            // finish.
            uLongf length = compressBound(uLong(e->data.size()));
            packed.resize(qsizetype(length));
            z_stream z{};
            deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(e->data.constData()));
            z.avail_in = uInt(e->data.size());
            z.next_out = reinterpret_cast<Bytef *>(packed.data());
            z.avail_out = uInt(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(qsizetype(z.total_out));
            deflateEnd(&z);
        }
        const QByteArray name = e->name.toUtf8();
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(e->data.constData()), uInt(e->data.size()));
        // Taken before the header is appended, as the directory entry must point at the header's
        // first byte.
        const quint32 offset = quint32(out.size());
        const quint16 method = stored ? 0 : 8;
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800); // names in UTF-8
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, quint32(packed.size()));
        put32(out, quint32(e->data.size()));
        put16(out, quint16(name.size()));
        put16(out, 0);
        out += name;
        out += packed;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(packed.size()));
        put32(directory, quint32(e->data.size()));
        put16(directory, quint16(name.size()));
        put32(directory, 0); // extra and comment lengths
        put32(directory, 0); // disk, internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    // Noted before the directory is appended, because the end record gives the place where it
    // begins.
    const quint32 start = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    // Two 16-bit disk numbers, both 0 for an archive in one piece.
    put32(out, 0);
    put16(out, quint16(order.size()));
    put16(out, quint16(order.size()));
    put32(out, quint32(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

} // namespace ovra::printing
