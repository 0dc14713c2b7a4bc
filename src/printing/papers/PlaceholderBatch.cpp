/*
 * Queues placeholder replacements and bookmark texts and passes other work on to the wrapped
 * document. Edits that depend on the current text send the waiting replacements first but leave
 * the bookmark texts queued; reading, formatting, showing and saving empty both queues. The
 * destructor sends nothing, so a caller must flush, or use a call that does, before the object
 * goes away.
 */
#include "PlaceholderBatch.h"

#include <QRegularExpression>

namespace ovra::printing {

// "$候$姓名$" matches; "$候$", a part with a blank in it or a part of more than 30 characters does
// not.
bool PlaceholderBatch::isPlaceholder(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("^\\$[^$\\s]{1,30}\\$[^$\\s]{1,30}\\$$"));
    return mark.match(text).hasMatch();
}

void PlaceholderBatch::flushReplacements()
{
    if (m_pending.isEmpty())
        return;
    // The list is taken out before the call, so if the document throws, a later flush does not
    // send the same replacements again.
    const auto pending = std::move(m_pending);
    m_pending.clear();
    m_document.replacePlaceholders(pending);
}

// Replacements go first, so a bookmark text containing "$候$姓名$" keeps it as written.
void PlaceholderBatch::flush()
{
    flushReplacements();
    const auto insertions = std::move(m_insertions);
    m_insertions.clear();
    for (const auto &[bookmark, text] : insertions)
        m_document.insertAfterBookmark(bookmark, text);
}

void PlaceholderBatch::replaceAll(const QString &find, const QString &replaceWith, bool matchCase)
{
    // Such a search can't join the batch, so earlier replacements go ahead of it to keep the order
    // in which they were asked for.
    if (matchCase || !isPlaceholder(find)) {
        flushReplacements();
        m_document.replaceAll(find, replaceWith, matchCase);
        return;
    }
    // once replaced, a placeholder is gone: a later value for it finds nothing
    for (const auto &p : std::as_const(m_pending))
        if (p.first.compare(find, Qt::CaseInsensitive) == 0)
            return;
    m_pending.append({find, replaceWith});
}

// Goes through replaceAll entry by entry, so duplicates are dropped and ordinary texts still run
// at once.
void PlaceholderBatch::replacePlaceholders(const QList<QPair<QString, QString>> &values)
{
    for (const auto &v : values)
        replaceAll(v.first, v.second, false);
}

void PlaceholderBatch::replaceFirst(const QString &find, const QString &replaceWith, bool matchCase)
{
    // Which match comes first depends on the text as it stands, so the queued replacements must be
    // in it.
    flushReplacements();
    m_document.replaceFirst(find, replaceWith, matchCase);
}

// Nothing reaches the document yet; several texts for one bookmark are later inserted in the order
// of the calls.
void PlaceholderBatch::insertAfterBookmark(const QString &bookmark, const QString &text)
{
    m_insertions.append({bookmark, text});
}

bool PlaceholderBatch::hasBookmark(const QString &bookmark)
{
    flush();
    return m_document.hasBookmark(bookmark);
}

void PlaceholderBatch::deleteTableRowsAtBookmark(const QString &bookmark, int rows)
{
    flushReplacements();
    m_document.deleteTableRowsAtBookmark(bookmark, rows);
}

void PlaceholderBatch::insertDocumentAtBookmark(const QString &bookmark, const QString &path)
{
    // at once: the caller removes its file afterwards. Replacements asked for
    // later would reach into it, so papers paste documents last.
    flushReplacements();
    m_document.insertDocumentAtBookmark(bookmark, path);
}

void PlaceholderBatch::gotoStart()
{
    flush();
    m_document.gotoStart();
}

void PlaceholderBatch::applyStandardFormatting()
{
    flush();
    m_document.applyStandardFormatting();
}

office::TextStatistics PlaceholderBatch::statistics()
{
    flush();
    return m_document.statistics();
}

void PlaceholderBatch::appendEmptyLine()
{
    flush();
    m_document.appendEmptyLine();
}

// Queued work is handed over first, so the undo applies to a document that already contains it.
void PlaceholderBatch::undo()
{
    flush();
    m_document.undo();
}

QString PlaceholderBatch::plainText()
{
    flush();
    return m_document.plainText();
}

office::TextFormatAt PlaceholderBatch::formatAt(const QString &text)
{
    flush();
    return m_document.formatAt(text);
}

void PlaceholderBatch::saveAs(const QString &path, office::TextFormat format)
{
    flush();
    m_document.saveAs(path, format);
}

void PlaceholderBatch::save()
{
    flush();
    m_document.save();
}

bool PlaceholderBatch::show()
{
    flush();
    return m_document.show();
}

// Drops whatever is still queued; call save or flush first if it is to be kept.
void PlaceholderBatch::close()
{
    m_pending.clear();
    m_insertions.clear();
    m_document.close();
}

} // namespace ovra::printing
