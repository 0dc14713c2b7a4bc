/*
 * Keeps a whole document as one string, so that the filling of a paper can be checked by comparing
 * text. Replacements edit the string directly, while insertions look up the bookmark's mark and
 * leave it in place, so the same bookmark can be filled repeatedly. Pasting a file takes the same
 * path as inserting text; removing rows leaves only a record and does not touch the string.
 * Inserting, pasting or removing rows at a bookmark that does not exist throws OfficeError.
 * Formatting, saving and closing do nothing.
 */
#pragma once
#include "OfficeError.h"
#include "TextDocument.h"

#include <QFile>
#include <QStringList>

namespace ovra::test {

// A document held as text, for the logic of the papers without an office:
// bookmarks are written "«name»" in the text; what is inserted after one goes
// right behind it. Removed rows and pasted files are recorded.
class RecordingDocument : public office::TextDocument {
public:
    explicit RecordingDocument(QString text) : m_text(std::move(text)) {}

    void replaceAll(const QString &find, const QString &with, bool matchCase) override
    {
        m_text.replace(find, with, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    void replaceFirst(const QString &find, const QString &with, bool matchCase) override
    {
        const int at = m_text.indexOf(find, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        // Without a match the text stays as it is and nothing is thrown, unlike a missing
        // bookmark.
        if (at >= 0)
            m_text.replace(at, find.size(), with);
    }
    void insertAfterBookmark(const QString &bookmark, const QString &text) override
    {
        const QString mark = QStringLiteral("«%1»").arg(bookmark);
        const int at = m_text.indexOf(mark);
        if (at < 0)
            throw office::OfficeError(QStringLiteral("没有书签“%1”").arg(bookmark));
        m_after[bookmark] += text;
        // Later insertions go behind earlier ones. m_after already includes the new text, so its
        // length is taken off again: after "ab", inserting "cd" gives 4 - 2 = 2, and "cd" lands
        // two characters behind the mark, as «x»abcd.
        m_text.insert(at + mark.size() + m_after[bookmark].size() - text.size(), text);
    }
    bool hasBookmark(const QString &bookmark) override { return m_text.contains(QStringLiteral("«%1»").arg(bookmark)); }
    void deleteTableRowsAtBookmark(const QString &bookmark, int rows) override
    {
        if (!hasBookmark(bookmark))
            throw office::OfficeError(QStringLiteral("没有书签“%1”").arg(bookmark));
        removed << QStringLiteral("%1×%2").arg(bookmark).arg(rows);
    }
    void insertDocumentAtBookmark(const QString &bookmark, const QString &path) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw office::OfficeError(QStringLiteral("无法打开 %1").arg(path));
        // The file is read as UTF-8 text. Its path is recorded only after the insertion, so a
        // missing bookmark throws and leaves no entry in pasted.
        insertAfterBookmark(bookmark, QString::fromUtf8(file.readAll()));
        pasted << path;
    }
    void gotoStart() override {}
    void applyStandardFormatting() override {}
    office::TextStatistics statistics() override { return {}; }
    void appendEmptyLine() override {}
    void undo() override {}
    QString plainText() override { return m_text; }
    office::TextFormatAt formatAt(const QString &) override { return {}; }
    void saveAs(const QString &, office::TextFormat) override {}
    void save() override {}
    bool show() override { return false; }
    void close() override {}

    QStringList removed;
    QStringList pasted;

private:
    QString m_text;
    QHash<QString, QString> m_after;
};

} // namespace ovra::test
