#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

namespace ovra::printing {

// The zip container of zipped documents (ODF, Word 2007): read with limits,
// written anew. Reading checks every member's declared size against the
// limit before anything is unpacked and stops unpacking a member at its
// declared size, so a bomb costs no more than the limit.
class ZipPackage {
public:
    struct Entry {
        QString name;
        QByteArray data;
    };
    // The members in their order; empty with `problem` set (for the user)
    // when the file is damaged, encrypted or would unpack beyond `maxTotal`.
    static std::vector<Entry> read(const QByteArray &zip, qint64 maxTotal, QString *problem);
    // A zip of the members; "mimetype" (first, when present) stays stored uncompressed.
    static QByteArray write(const std::vector<Entry> &entries);
};

} // namespace ovra::printing
