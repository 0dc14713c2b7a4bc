/*
 * Finds the fields of a binary Word document whose instruction reaches outside and overwrites
 * these instructions with blanks in a copy of the file. The filter checks the header first, then
 * has textOf rebuild the text as characters that remember their byte position, then runs over them
 * with a stack of open fields. Blanking keeps every length, so stream offsets and the piece table
 * stay valid. A refusal sets the problem and leaves the bytes empty.
 */
#include "WordBinaryFilter.h"

#include "CompoundFile.h"
#include "FieldInstruction.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

#include <vector>

namespace ovra::printing {

namespace {

quint32 le32(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// One character of the document's text and where its bytes lie in the stream.
struct Character {
    char16_t code;
    qint64 at;
    bool wide;
};

// The text through the piece table; empty when the table cannot be read.
std::vector<Character> textOf(const QByteArray &word, const QByteArray &table, bool *ok)
{
    std::vector<Character> text;
    *ok = false;
    // Offset and length of the block that holds the piece table. Both are widened to 64 bits, so
    // their sum cannot wrap before it is checked.
    const qint64 fcClx = le32(word, 0x1A2), lcbClx = le32(word, 0x1A6);
    if (fcClx + lcbClx > table.size() || lcbClx < 5)
        return text;
    qint64 at = fcClx;
    const qint64 end = fcClx + lcbClx;
    // Formatting blocks may come before the piece table, each with a type byte of 1 and a 16-bit
    // length; a length of 10 moves on by 13 bytes.
    while (at < end && table.at(at) == 0x01) {
        if (at + 3 > end)
            return text;
        at += 3 + le16(table, at + 1);
    }
    if (at + 5 > end || table.at(at) != 0x02)
        return text;
    const qint64 length = le32(table, at + 1), plc = at + 5;
    // n pieces take n + 1 text positions of 4 bytes and n descriptors of 8, together 12n + 4: a
    // length of 28 means two pieces.
    if (plc + length > end || length < 4 || (length - 4) % 12 != 0)
        return text;
    const qint64 pieces = (length - 4) / 12;
    for (qint64 i = 0; i < pieces; ++i) {
        const qint64 from = le32(table, plc + i * 4), to = le32(table, plc + (i + 1) * 4);
        const quint32 fc = le32(table, plc + (pieces + 1) * 4 + i * 8 + 2);
        if (to < from || to - from > word.size())
            return text;
        // Bit 30 marks a piece kept at one byte a character, whose offset is stored doubled:
        // 0x40001000 gives byte 0x800.
        const bool compressed = fc & 0x40000000;
        const qint64 start = compressed ? (fc & ~0x40000000u) / 2 : fc;
        const qint64 width = compressed ? 1 : 2;
        if (start + (to - from) * width > word.size())
            return text;
        for (qint64 k = 0; k < to - from; ++k) {
            const qint64 p = start + k * width;
            text.push_back({compressed ? char16_t(quint8(word.at(p))) : char16_t(le16(word, p)), p, !compressed});
        }
    }
    *ok = true;
    return text;
}

// The files or addresses a field instruction names: its quoted arguments and
// bare addresses, with Word's doubled backslashes also as single ones.
QStringList targetsOf(const QString &instruction)
{
    // Quoted texts under four characters are passed over: so short a text could turn up by chance
    // in picture data and be blanked there.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]{4,})\"|(\\S+://\\S+)"));
    QStringList out;
    for (auto it = quoted.globalMatch(instruction); it.hasNext();) {
        const auto m = it.next();
        const QString target = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        out << target;
        if (target.contains(QLatin1String("\\\\")))
            out << QString(target).replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return out;
}

// Blanks every copy of `text` (8-bit and UTF-16) in a stream: the picture of a
// linked INCLUDEPICTURE keeps the address in the data stream too.
void blankIn(QByteArray &file, const CompoundFile::Stream &stream, const QByteArray &content, const QString &text)
{
    const QByteArray narrow = text.toLatin1();
    const QByteArray wide(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    for (const bool isWide : {false, true}) {
        if (!isWide && QString::fromLatin1(narrow) != text)
            continue; // not 8-bit text
        const QByteArray &needle = isWide ? wide : narrow;
        // The search runs over the unchanged copy while the blanks go into the file. Each byte is
        // mapped on its own, because a stream's sectors need not lie side by side. A UTF-16 space
        // is 0x20 0x00, hence the zero at odd positions.
        for (qsizetype at = content.indexOf(needle); at >= 0; at = content.indexOf(needle, at + needle.size()))
            for (qsizetype k = 0; k < needle.size(); ++k)
                file[stream.fileOffset(at + k)] = (isWide && k % 2) ? '\0' : ' ';
    }
}

} // namespace

WordBinaryFilter::Result WordBinaryFilter::filter(const QByteArray &document)
{
    Result result;
    const auto file = CompoundFile::open(document);
    const auto wordStream = file ? file->stream(QStringLiteral("WordDocument")) : std::nullopt;
    if (!wordStream) {
        result.problem = QStringLiteral("不是完整的 Word 文档");
        return result;
    }
    const QByteArray word = file->read(*wordStream);
    // The last header field textOf reads is 4 bytes at 0x1A6, so it needs 0x1AA bytes.
    if (word.size() < 0x1AA || le16(word, 0) != 0xA5EC) {
        result.problem = QStringLiteral("不是 Word 97 以后版本的文档");
        return result;
    }
    const quint16 flags = le16(word, 0x0A);
    if (flags & 0x0100) {
        result.problem = QStringLiteral("文档已加密");
        return result;
    }
    // Bit 0x0200 tells which of the two table streams belongs to the text. If that stream is
    // absent, ok stays false and the document is refused.
    const auto tableStream = file->stream(flags & 0x0200 ? QStringLiteral("1Table") : QStringLiteral("0Table"));
    bool ok = false;
    const std::vector<Character> text = tableStream ? textOf(word, file->read(*tableStream), &ok) : std::vector<Character>();
    if (!ok) {
        result.problem = QStringLiteral("文档的文字表已损坏");
        return result;
    }

    // linked objects: the object's own header says it is a link
    for (const QString &object : file->children(QStringLiteral("ObjectPool"))) {
        const auto ole = file->stream(QStringLiteral("ObjectPool/") + object + QStringLiteral("/\x01Ole"));
        if (!ole)
            continue;
        const QByteArray header = file->read(*ole);
        if (header.size() >= 8 && (le32(header, 4) & 0x1)) {
            result.problem = QStringLiteral("含有链接到外部文件的对象");
            return result;
        }
    }

    // fields: 0x13 instruction [0x14 result] 0x15, nested; each field's own
    // instruction characters (not those of fields inside it)
    struct Open {
        // Indexes into the text, not always adjacent: in { IF { PAGE } = 1 } the outer field owns
        // "IF" and "= 1", the inner one "PAGE".
        std::vector<size_t> own;
        bool separated = false;
    };
    std::vector<Open> open;
    result.bytes = document;
    const auto dataStream = file->stream(QStringLiteral("Data"));
    const QByteArray data = dataStream ? file->read(*dataStream) : QByteArray();
    const auto settle = [&](const Open &field) {
        QString instruction;
        for (size_t k : field.own)
            instruction += QChar(text[k].code);
        if (!FieldInstruction::reachesOutside(instruction))
            return;
        if (dataStream)
            for (const QString &target : targetsOf(instruction))
                blankIn(result.bytes, *dataStream, data, target);
        // The field marks are not among these characters and stay in place, so the field keeps its
        // structure and its last result.
        for (size_t k : field.own) {
            result.bytes[wordStream->fileOffset(text[k].at)] = ' ';
            if (text[k].wide)
                result.bytes[wordStream->fileOffset(text[k].at + 1)] = '\0';
        }
        ++result.neutralized;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].code;
        if (c == 0x13) {
            open.push_back({});
        } else if (c == 0x14 && !open.empty()) {
            // What follows up to the end mark is the result and is not collected; a field nested
            // in it gets its own entry and is still checked.
            open.back().separated = true;
        } else if (c == 0x15 && !open.empty()) {
            settle(open.back());
            open.pop_back();
        } else if (!open.empty() && !open.back().separated) {
            open.back().own.push_back(i);
        }
    }
    // a field without its end still counts
    for (const Open &field : open)
        settle(field);
    return result;
}

} // namespace ovra::printing
