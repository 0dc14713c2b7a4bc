/*
 * Recognises a stored document by its first bytes and then, for compound and zip files, looks for
 * signs that the end was cut off. RTF and XML are accepted on their opening alone.
 */
#include "StoredDocumentCheck.h"

#include <QtEndian>

namespace ovra::printing {

namespace {

quint32 le32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// A compound file: every allocation-table sector the header lists, and the
// first directory sector, lie inside the file.
bool wholeCompoundFile(const QByteArray &b)
{
    if (b.size() < 512)
        return false;
    // The sector size is stored as a power of two: 9 means 512 bytes, 12 means 4096.
    const int shift = le16(b, 0x1E);
    if (shift != 9 && shift != 12)
        return false;
    const qint64 sector = qint64(1) << shift;
    // The header takes up the first sector's space, so sector 0 of 512 bytes ends at byte 1024.
    // The 64-bit arithmetic keeps large indexes from wrapping round.
    const auto inside = [&](quint32 index) { return (qint64(index) + 2) * sector <= b.size(); };
    const quint32 tableSectors = le32(b, 0x2C);
    if (!inside(le32(b, 0x30)))
        return false;
    // The header has room for 109 entries; 0x4C + 109 * 4 is 512, the minimum size checked above.
    for (quint32 i = 0; i < tableSectors && i < 109; ++i)
        if (!inside(le32(b, 0x4C + int(i) * 4)))
            return false;
    return true;
}

// A zip file ends with its central directory record.
bool wholeZip(const QByteArray &b)
{
    // The record is 22 bytes plus a comment of up to 65535. A missing signature gives -1, which is
    // below any start.
    const int from = qMax(0, int(b.size()) - (65535 + 22));
    return b.lastIndexOf(QByteArrayLiteral("PK\x05\x06")) >= from;
}

} // namespace

QString StoredDocumentCheck::problem(const QByteArray &bytes)
{
    static const QByteArray compound = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    if (bytes.startsWith(compound))
        return wholeCompoundFile(bytes) ? QString() : QStringLiteral("文件不完整");
    if (bytes.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return wholeZip(bytes) ? QString() : QStringLiteral("文件不完整");
    QByteArray head = bytes.left(64);
    if (head.startsWith(QByteArrayLiteral("\xEF\xBB\xBF")))
        head.remove(0, 3);
    if (head.startsWith(QByteArrayLiteral("{\\rtf")) || head.startsWith(QByteArrayLiteral("<?xml")))
        return {};
    return QStringLiteral("不是可以识别的文档格式");
}

} // namespace ovra::printing
