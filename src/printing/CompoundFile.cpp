/*
 * Reads streams out of a compound file held in memory. load() checks the header, then builds the
 * sector table, the directory entries, the small-sector table and the map of the ministream;
 * open() hands out an object only when that succeeded. Paths are then resolved by find() through
 * the directory, stream() turns an entry's sector chain into file offsets, and read() copies the
 * bytes. A Stream holds offsets and no data, so it belongs to the file it came from.
 */
#include "CompoundFile.h"

#include <QtEndian>

namespace ovra::printing {

namespace {

constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kNone = 0xFFFFFFFF;

// No bounds check here: callers must have made sure that the bytes at this offset exist.
quint32 le32(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }

} // namespace

std::optional<CompoundFile> CompoundFile::open(const QByteArray &file)
{
    CompoundFile cf(file);
    if (!cf.load())
        return std::nullopt;
    return cf;
}

// Follows the table from one sector to the next until kEnd. With the table {1, 2, kEnd} and start
// 0 the result is 0, 1, 2. A start of kEnd gives an empty chain, which is not a failure; a number
// outside the table, kNone included, is.
std::optional<std::vector<quint32>> CompoundFile::chain(quint32 start, const std::vector<quint32> &table) const
{
    std::vector<quint32> out;
    // a chain can be no longer than its table: more would be a loop
    for (quint32 s = start; s != kEnd; s = table[s]) {
        if (s >= table.size() || out.size() > table.size())
            return std::nullopt;
        out.push_back(s);
    }
    return out;
}

bool CompoundFile::load()
{
    const QByteArray &b = m_file;
    // 512 bytes cover every header read below: the last of the 109 table entries ends at 0x4C +
    // 436 = 512.
    if (b.size() < 512 || !b.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return false;
    const int shift = le16(b, 0x1E);
    if (shift != 9 && shift != 12)
        return false;
    m_sector = qint64(1) << shift;
    const qint64 sectors = (b.size() - m_sector) / m_sector + 1;
    // The header takes the place of one sector, so with 512-byte sectors sector 0 starts at 512
    // and sector 2 at 1536.
    const auto offsetOf = [this](quint32 s) { return (qint64(s) + 1) * m_sector; };
    const auto inside = [&](quint32 s) { return offsetOf(s) + m_sector <= b.size(); };

    // the allocation table's sectors: 109 in the header, the rest in a chain
    std::vector<quint32> fatSectors;
    // A count above the number of sectors the file can hold is refused before anything is
    // collected for it.
    const quint32 fatCount = le32(b, 0x2C);
    if (fatCount > quint32(sectors))
        return false;
    for (quint32 i = 0; i < fatCount && i < 109; ++i)
        fatSectors.push_back(le32(b, 0x4C + qint64(i) * 4));
    quint32 difat = le32(b, 0x44);
    for (int guard = 0; fatSectors.size() < fatCount && difat != kEnd && difat != kNone; ++guard) {
        if (!inside(difat) || guard > sectors)
            return false;
        // The last slot of such a sector links to the next one, so a 512-byte sector lists 127
        // table sectors.
        const qint64 per = m_sector / 4 - 1;
        for (qint64 i = 0; i < per && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le32(b, offsetOf(difat) + i * 4));
        difat = le32(b, offsetOf(difat) + per * 4);
    }
    if (fatSectors.size() != fatCount)
        return false;
    for (quint32 s : fatSectors) {
        if (!inside(s))
            return false;
        for (qint64 i = 0; i < m_sector / 4; ++i)
            m_fat.push_back(le32(b, offsetOf(s) + i * 4));
    }

    const auto directory = chain(le32(b, 0x30), m_fat);
    if (!directory)
        return false;
    for (quint32 s : *directory) {
        if (!inside(s))
            return false;
        for (qint64 at = offsetOf(s); at < offsetOf(s) + m_sector; at += 128) {
            Entry e;
            // The length is in bytes and includes the closing null: 10 bytes are 4 characters. The
            // lower bound of 0 is needed because fromUtf16() takes -1 as "read up to a null".
            const int length = qMin<int>(le16(b, at + 64), 64);
            e.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + at), qMax(0, length / 2 - 1));
            e.type = quint8(b.at(at + 66));
            e.left = le32(b, at + 68);
            e.right = le32(b, at + 72);
            e.child = le32(b, at + 76);
            e.start = le32(b, at + 116);
            e.size = le32(b, at + 120);
            // The upper half of the size is used only with 4096-byte sectors.
            if (shift == 12)
                e.size |= qint64(le32(b, at + 124)) << 32;
            m_entries.push_back(e);
        }
    }
    // Entry 0 must be the root, because find() starts there and the ministream hangs on it.
    if (m_entries.empty() || m_entries[0].type != 5)
        return false;

    // A broken chain here does not refuse the file: the small-sector table stays empty, and
    // chain() then fails for small streams that have a start sector.
    if (const auto mini = chain(le32(b, 0x3C), m_fat); mini && le32(b, 0x3C) != kEnd) {
        for (quint32 s : *mini) {
            if (!inside(s))
                return false;
            for (qint64 i = 0; i < m_sector / 4; ++i)
                m_miniFat.push_back(le32(b, offsetOf(s) + i * 4));
        }
    }
    const auto root = chain(m_entries[0].start, m_fat);
    if (!root)
        return false;
    for (quint32 s : *root) {
        if (!inside(s))
            return false;
        m_ministream.sectors.push_back(offsetOf(s));
    }
    m_ministream.sectorSize = m_sector;
    // Counted in whole sectors, not taken from the root entry's size: three sectors of 512 give
    // 1536 bytes, room for 24 small sectors.
    m_ministream.size = qint64(root->size()) * m_sector;
    return true;
}

// Left, node, right: the names come out in the tree's own order. A link outside the directory,
// such as kNone, ends its branch, and nodes deeper than 64 levels are left out.
void CompoundFile::collect(quint32 node, QStringList &names, int depth) const
{
    if (node >= m_entries.size() || depth > 64)
        return;
    const Entry &e = m_entries[node];
    collect(e.left, names, depth + 1);
    names << e.name;
    collect(e.right, names, depth + 1);
}

// Returns the entry's index, 0 for an empty path (the root) and -1 when a part is not found. Each
// part is looked for, ignoring case, among the children of the one before.
int CompoundFile::find(const QString &path) const
{
    quint32 storage = 0;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // siblings form a tree ordered by length, then by upper-case name; a
        // search through all of them does not rely on that order being kept
        std::vector<quint32> pending{m_entries[storage].child};
        std::optional<quint32> found;
        // The guard bounds the visits by the number of entries, so sibling links that run in a
        // circle still end the search.
        for (int guard = 0; !pending.empty() && !found && guard < int(m_entries.size()) + 1; ++guard) {
            const quint32 n = pending.back();
            pending.pop_back();
            if (n >= m_entries.size())
                continue;
            if (m_entries[n].name.compare(part, Qt::CaseInsensitive) == 0)
                found = n;
            for (quint32 next : {m_entries[n].left, m_entries[n].right})
                if (next < m_entries.size())
                    pending.push_back(next);
        }
        if (!found)
            return -1;
        storage = *found;
    }
    return int(storage);
}

QStringList CompoundFile::children(const QString &storagePath) const
{
    const int at = find(storagePath);
    QStringList names;
    if (at >= 0)
        collect(m_entries[size_t(at)].child, names, 0);
    return names;
}

std::optional<CompoundFile::Stream> CompoundFile::stream(const QString &path) const
{
    const int at = find(path);
    if (at <= 0 || m_entries[size_t(at)].type != 2)
        return std::nullopt;
    const Entry &e = m_entries[size_t(at)];
    Stream s;
    s.size = e.size;
    // Streams below 4096 bytes live in 64-byte pieces inside the ministream and are chained
    // through their own table.
    const bool mini = e.size < 4096;
    const auto sectors = chain(e.start, mini ? m_miniFat : m_fat);
    if (!sectors)
        return std::nullopt;
    s.sectorSize = mini ? 64 : m_sector;
    for (quint32 n : *sectors) {
        // Small sectors have no header before them: number 5 is at 320 within the ministream,
        // which fileOffset() maps to the file, while an ordinary 512-byte sector 5 is at 3072.
        const qint64 offset = mini ? qint64(n) * 64 : (qint64(n) + 1) * m_sector;
        if (mini ? offset + 64 > m_ministream.size : offset + m_sector > m_file.size())
            return std::nullopt;
        s.sectors.push_back(mini ? m_ministream.fileOffset(offset) : offset);
    }
    // A chain too short for the stated size is refused: 5000 bytes need ten sectors of 512, as
    // nine hold only 4608.
    if (qint64(s.sectors.size()) * s.sectorSize < s.size)
        return std::nullopt;
    return s;
}

QByteArray CompoundFile::read(const Stream &stream) const
{
    QByteArray out;
    out.reserve(stream.size);
    // The last piece is cut to what is still missing: for 5000 bytes the tenth sector of 512 gives
    // 392.
    for (size_t i = 0; i < stream.sectors.size() && out.size() < stream.size; ++i)
        out.append(m_file.constData() + stream.sectors[i], qMin(stream.sectorSize, stream.size - out.size()));
    return out;
}

} // namespace ovra::printing
