#pragma once
#include "TextDocument.h"

#include <QList>
#include <QPair>

namespace ovra::printing {

// Stands between a paper and its document and gathers the replacements of
// placeholders ("$group$field$", letter case ignored), so that the office
// replaces them all in one pass; a paper makes some two hundred. The user's
// own texts put after bookmarks go in only after every replacement, so that
// nothing the user wrote is ever taken for a placeholder. Reading or saving
// the document first hands over everything.
class PlaceholderBatch : public office::TextDocument {
public:
    explicit PlaceholderBatch(office::TextDocument &document) : m_document(document) {}
    ~PlaceholderBatch() override = default;

    // Hands the gathered replacements, then the gathered texts, to the document.
    void flush();

    void replaceAll(const QString &find, const QString &replaceWith, bool matchCase = false) override;
    void replaceFirst(const QString &find, const QString &replaceWith, bool matchCase = false) override;
    void replacePlaceholders(const QList<QPair<QString, QString>> &values) override;
    void insertAfterBookmark(const QString &bookmark, const QString &text) override;
    bool hasBookmark(const QString &bookmark) override;
    void deleteTableRowsAtBookmark(const QString &bookmark, int rows) override;
    void insertDocumentAtBookmark(const QString &bookmark, const QString &path) override;
    void gotoStart() override;
    void applyStandardFormatting() override;
    office::TextStatistics statistics() override;
    void appendEmptyLine() override;
    void undo() override;
    QString plainText() override;
    office::TextFormatAt formatAt(const QString &text) override;
    void saveAs(const QString &path, office::TextFormat format = office::TextFormat::Word97) override;
    void save() override;
    bool show() override;
    void close() override;

    static bool isPlaceholder(const QString &text);

private:
    void flushReplacements();

    office::TextDocument &m_document;
    QList<QPair<QString, QString>> m_pending;
    QList<QPair<QString, QString>> m_insertions; // bookmark, text
};

} // namespace ovra::printing
