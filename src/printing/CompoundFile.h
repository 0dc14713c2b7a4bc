#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovra::printing {

// Reading the compound file of Word 97 documents: streams by path, and where
// each byte of a stream lies in the file (so it can be changed in place).
class CompoundFile {
public:
    struct Stream {
        std::vector<qint64> sectors; // the file offset of each of its sectors
        qint64 sectorSize = 512;
        qint64 size = 0;
        qint64 fileOffset(qint64 at) const { return sectors[size_t(at / sectorSize)] + at % sectorSize; }
    };
    // Empty when the file is not a whole compound file.
    static std::optional<CompoundFile> open(const QByteArray &file);
    // "WordDocument", "ObjectPool/_1234/\001Ole"; nothing when it is missing or damaged.
    std::optional<Stream> stream(const QString &path) const;
    QByteArray read(const Stream &stream) const;
    QStringList children(const QString &storagePath) const;

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 left = 0, right = 0, child = 0, start = 0;
        qint64 size = 0;
    };
    explicit CompoundFile(const QByteArray &file) : m_file(file) {}
    bool load();
    std::optional<std::vector<quint32>> chain(quint32 start, const std::vector<quint32> &table) const;
    int find(const QString &path) const;
    void collect(quint32 node, QStringList &names, int depth) const;

    QByteArray m_file;
    qint64 m_sector = 512;
    std::vector<quint32> m_fat, m_miniFat;
    std::vector<Entry> m_entries;
    Stream m_ministream;
};

} // namespace ovra::printing
