#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ovra::nomination {

// The end of the instruction paragraph of the achievements template, as the
// stored document keeps it: a Word 97 file holds Chinese text as UTF-16LE, a
// flat ODF file as UTF-8. Zipped files are not looked into.
class TemplateInstruction {
public:
    static QString text(); // "填写时请删除本段说明"
    static QByteArray utf16le();
    static QByteArray utf8();
    // either form anywhere in the bytes
    static bool foundIn(QByteArrayView document);
};

} // namespace ovra::nomination
