/*
 * Copies one face out of a font collection into a standalone font and reads names back from such
 * fonts. extract() walks the collection's faces, matches the family through nameOf(), and has
 * build() write a new table directory, the tables and fresh checksums. The parsing helpers share
 * bounds-checked big-endian reads and throw Unreadable on bad data. The public methods catch it
 * and return an empty result, and extract() also passes the reason on.
 */
#include "CollectionFace.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace ovra::fonts {

namespace {

struct Unreadable {
    QString why;
};

void need(const QByteArray &d, qsizetype at, qsizetype bytes)
{
    if (at < 0 || bytes < 0 || at + bytes > d.size())
        throw Unreadable{QStringLiteral("the file ends inside a table")};
}

// Big-endian, for one to four bytes: 01 02 gives 0x0102, or 258.
quint32 read(const QByteArray &d, qsizetype at, int bytes)
{
    need(d, at, bytes);
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<quint8>(d[at + i]);
    return v;
}

// Unlike read(), these check no bounds: the caller must have made room at the position.
void write32(QByteArray &d, qsizetype at, quint32 v) { qToBigEndian(v, d.data() + at); }
void write16(QByteArray &d, qsizetype at, quint16 v) { qToBigEndian(v, d.data() + at); }

struct Table {
    QByteArray tag;
    quint32 offset = 0;
    quint32 length = 0;
};

struct Face {
    quint32 version = 0;
    std::vector<Table> tables;

    const Table *find(const char *tag) const
    {
        for (const Table &t : tables)
            if (t.tag == tag)
                return &t;
        return nullptr;
    }
};

// `at` is where the face's directory starts: 0 in a standalone font, an offset from the header in
// a collection. Table offsets count from the start of the file either way, which is how several
// faces can share one table.
Face readFace(const QByteArray &d, qsizetype at)
{
    Face face;
    face.version = read(d, at, 4);
    const int count = static_cast<int>(read(d, at + 4, 2));
    for (int i = 0; i < count; ++i) {
        // The records follow a 12-byte header and hold tag, checksum, offset and length, four
        // bytes each. The third one (i = 2) starts at at + 44.
        const qsizetype record = at + 12 + 16 * i;
        Table t{d.mid(record, 4), read(d, record + 8, 4), read(d, record + 12, 4)};
        // The cast widens the sum, so a large offset plus length cannot wrap round 32 bits and
        // pass. Later mid() calls rely on this check to get whole tables.
        if (qsizetype(t.offset) + t.length > d.size())
            throw Unreadable{QStringLiteral("table %1 lies outside the file").arg(QString::fromLatin1(t.tag))};
        face.tables.push_back(t);
    }
    return face;
}

// A name of the face's name table: Windows Unicode first (US English when
// there are several languages), else the Macintosh Roman one.
QString nameOf(const QByteArray &d, const Face &face, quint16 id)
{
    const Table *name = face.find("name");
    if (!name)
        throw Unreadable{QStringLiteral("the face has no name table")};
    const qsizetype base = name->offset;
    const int count = static_cast<int>(read(d, base + 2, 2));
    // String offsets in the records count from this storage area, not from the table's start.
    const qsizetype strings = base + read(d, base + 4, 2);
    QString windows, mac;
    bool windowsUs = false;
    for (int i = 0; i < count; ++i) {
        const qsizetype r = base + 6 + 12 * i;
        if (read(d, r + 6, 2) != id)
            continue;
        const quint32 platform = read(d, r, 2), encoding = read(d, r + 2, 2), language = read(d, r + 4, 2);
        const qsizetype at = strings + read(d, r + 10, 2);
        const int length = static_cast<int>(read(d, r + 8, 2));
        need(d, at, length);
        const QByteArray raw = d.mid(at, length);
        // Until a US English name turns up, a later Windows name replaces an earlier one; after
        // it, none does.
        if (platform == 3 && (encoding == 1 || encoding == 10) && !windowsUs) {
            QString text;
            // Windows names are big-endian UTF-16, two bytes to a unit; an odd last byte is
            // dropped.
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
                text += QChar(static_cast<char16_t>((static_cast<quint8>(raw[k]) << 8) | static_cast<quint8>(raw[k + 1])));
            windows = text;
            windowsUs = language == 0x409;
        } else if (platform == 1 && encoding == 0 && mac.isEmpty()) {
            mac = QString::fromLatin1(raw);
        }
    }
    return windows.isEmpty() ? mac : windows;
}

// The Name INDEX follows the header: a two-byte count, the offset size, count + 1 offsets, then
// the names. With a 4-byte header, one name and one-byte offsets, the offsets lie at 7 and 8, data
// is 4 + 3 + 2 - 1 = 8, and a first offset of 1 puts the name at 9.
QByteArray cffName(const QByteArray &cff)
{
    const qsizetype index = read(cff, 2, 1); // header size
    const quint32 count = read(cff, index, 2);
    if (count == 0)
        throw Unreadable{QStringLiteral("the CFF table names no font")};
    const int offSize = static_cast<int>(read(cff, index + 2, 1));
    if (offSize < 1 || offSize > 4)
        throw Unreadable{QStringLiteral("the CFF Name INDEX is malformed")};
    const quint32 first = read(cff, index + 3, offSize), next = read(cff, index + 3 + offSize, offSize);
    const qsizetype data = index + 3 + qsizetype(count + 1) * offSize - 1; // offsets count from 1
    if (first < 1 || next < first)
        throw Unreadable{QStringLiteral("the CFF Name INDEX is malformed")};
    need(cff, data + first, next - first);
    return cff.mid(data + first, next - first);
}

// Sums big-endian words modulo 2^32, reading a short tail as if padded with zeros: 00 00 00 01 02
// gives 1 + 0x02000000. The padding build() writes therefore does not change a table's sum.
quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? static_cast<quint8>(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

QByteArray build(const QByteArray &d, const Face &face, const QByteArray &psName)
{
    std::vector<std::pair<QByteArray, QByteArray>> tables; // tag, contents
    for (const Table &t : face.tables) {
        if (t.tag == "DSIG")
            continue; // a signature of the collection, not of this file
        QByteArray contents = d.mid(t.offset, t.length);
        if (t.tag == "CFF ") {
            const QByteArray old = cffName(contents);
            if (old != psName) {
                if (old.size() != psName.size())
                    throw Unreadable{QStringLiteral("the CFF name %1 cannot become %2 in place")
                                         .arg(QString::fromLatin1(old), QString::fromLatin1(psName))};
                // the top font and its FDArray fonts are all named after it
                contents.replace(old, psName);
            }
        }
        if (t.tag == "head") {
            if (contents.size() < 12)
                throw Unreadable{QStringLiteral("the head table is too short")};
            // The field takes bytes 8 to 11, hence the length check. It must be zero while the
            // sums are taken.
            write32(contents, 8, 0); // checkSumAdjustment, set below
        }
        tables.emplace_back(t.tag, contents);
    }
    const auto count = static_cast<quint16>(tables.size());
    // The header's binary search fields need the largest power of two not above count. For 13
    // tables that is 8 with selector 3, giving 8 * 16 = 128 and a remainder of 208 - 128 = 80.
    quint16 power = 1, selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    // The whole directory is reserved up front, so appending tables does not move it: with 13
    // tables the first one starts at 12 + 208 = 220.
    QByteArray out(12 + 16 * count, '\0');
    write32(out, 0, face.version);
    write16(out, 4, count);
    write16(out, 6, static_cast<quint16>(power * 16));
    write16(out, 8, selector);
    write16(out, 10, static_cast<quint16>(count * 16 - power * 16));
    qsizetype head = -1;
    for (quint16 i = 0; i < count; ++i) {
        const auto &[tag, contents] = tables[i];
        const qsizetype record = 12 + 16 * i;
        out.replace(record, 4, tag);
        write32(out, record + 4, checksum(contents));
        // The table is appended below, so the present size is its offset.
        write32(out, record + 8, static_cast<quint32>(out.size()));
        write32(out, record + 12, static_cast<quint32>(contents.size()));
        if (tag == "head")
            head = out.size();
        out += contents;
        // Zeros bring the next table to a multiple of four: 5 bytes get 3, 8 bytes get none. The
        // recorded length leaves them out.
        out.append((4 - contents.size() % 4) % 4, '\0');
    }
    if (head < 0)
        throw Unreadable{QStringLiteral("the face has no head table")};
    // Must come last, since it sums the finished file with the adjustment still zero. Storing the
    // difference makes the whole file add up to the constant.
    write32(out, head + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

} // namespace

QByteArray CollectionFace::extract(const QByteArray &collection, const QString &family, QString *error)
{
    try {
        if (!collection.startsWith("ttcf"))
            throw Unreadable{QStringLiteral("not a font collection")};
        const quint32 faces = read(collection, 8, 4);
        // The first face with a matching family wins. A count larger than the file can hold ends
        // in Unreadable from read().
        for (quint32 i = 0; i < faces; ++i) {
            const Face face = readFace(collection, read(collection, 12 + 4 * i, 4));
            if (nameOf(collection, face, 1) != family)
                continue;
            if (!face.find("CFF "))
                throw Unreadable{QStringLiteral("the face %1 has no CFF outlines").arg(family)};
            const QByteArray psName = nameOf(collection, face, 6).toLatin1();
            if (psName.isEmpty())
                throw Unreadable{QStringLiteral("the face %1 has no PostScript name").arg(family)};
            return build(collection, face, psName);
        }
        throw Unreadable{QStringLiteral("the collection has no face of the family %1").arg(family)};
    } catch (const Unreadable &e) {
        if (error)
            *error = e.why;
        return {};
    }
}

QString CollectionFace::postScriptName(const QByteArray &font)
{
    try {
        return nameOf(font, readFace(font, 0), 6);
    } catch (const Unreadable &) {
        return {};
    }
}

QByteArray CollectionFace::outlineName(const QByteArray &font)
{
    try {
        const Face face = readFace(font, 0);
        const Table *cff = face.find("CFF ");
        // Offsets in the CFF data count from the table's own start, so the table is cut out first.
        // A font without one gives the same empty result as an unreadable font.
        return cff ? cffName(font.mid(cff->offset, cff->length)) : QByteArray();
    } catch (const Unreadable &) {
        return {};
    }
}

} // namespace ovra::fonts
