#include "FlatOdfFiller.h"

#include "OdfLanguage.h"
#include "OdfNamespaces.h"
#include "OfficeError.h"
#include "Placeholder.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace ovra::printing {

namespace {

using namespace odf;


// A character an XML 1.0 document may hold (surrogate pairs are checked as pairs).
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

QString normalizedLines(QString text)
{
    // The pairs go first; otherwise "\r\n" would end up as two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Both numbers count from 0; row -1 means that the table is open but no row has started.
struct TableRow {
    int table = -1;
    int row = -1;
    bool operator==(const TableRow &) const = default;
};
// Table in the upper 32 bits, row in the lower. The unsigned cast keeps a row of -1 from spreading
// its sign over the table's bits.
size_t qHash(const TableRow &r, size_t seed = 0) { return ::qHash(qint64(r.table) << 32 | quint32(r.row), seed); }

// Tables by order of appearance and the current row of each open one. A row
// element the office wrote once for several equal rows (number-rows-repeated)
// counts as all of them: its first row is current, `repeated()` tells how many.
class TableTracker {
public:
    void start(const QXmlStreamReader &r)
    {
        if (r.namespaceUri() != kTable)
            return;
        if (r.name() == QLatin1String("table")) {
            // A nested table gets a number of its own and goes on top of the stack, so the outer
            // table's row count goes on where it was once the inner one ends.
            m_open.push_back({m_next++, -1});
            m_repeated.push_back(1);
        } else if (r.name() == QLatin1String("table-row") && !m_open.empty()) {
            // Advances by the count of the previous row element, before that count is replaced
            // below. With counts 3 and 1 the first element is row -1 + 1 = 0 and the second 0 + 3
            // = 3.
            m_open.back().row += m_repeated.back();
            bool ok = false;
            const int n = r.attributes().value(kTable, QStringLiteral("number-rows-repeated")).toInt(&ok);
            // A missing, unreadable or zero count stands for one row.
            m_repeated.back() = ok && n > 1 ? n : 1;
        }
    }
    // Like current(), this reads the top of the stack and needs an open table.
    int repeated() const { return m_repeated.back(); }
    void end(const QXmlStreamReader &r)
    {
        if (r.namespaceUri() == kTable && r.name() == QLatin1String("table") && !m_open.empty()) {
            m_open.pop_back();
            m_repeated.pop_back();
        }
    }
    bool inTable() const { return !m_open.empty(); }
    TableRow current() const { return m_open.back(); }

private:
    std::vector<TableRow> m_open;
    std::vector<int> m_repeated;
    int m_next = 0;
};

// The start of a range bookmark is not matched, so a range counts where it ends: that place
// decides its row and where its text goes.
bool isBookmark(const QXmlStreamReader &r)
{
    return r.namespaceUri() == kText && (r.name() == QLatin1String("bookmark") || r.name() == QLatin1String("bookmark-end"));
}

QString bookmarkName(const QXmlStreamReader &r) { return r.attributes().value(kText, QStringLiteral("name")).toString(); }

// The rows the plan drops, found in a first reading.
QSet<TableRow> rowsToDrop(const QByteArray &xml, const FillPlan &plan, QSet<QString> &seen)
{
    QHash<QString, int> wanted;
    // Several entries for one bookmark are not added up; the largest count wins, so 2 and 3 drop
    // three rows.
    for (const auto &r : plan.rowsToDrop)
        wanted[r.bookmark] = std::max(wanted.value(r.bookmark), r.count);
    QSet<TableRow> drop;
    QXmlStreamReader reader(xml);
    TableTracker tables;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            tables.start(reader);
            if (isBookmark(reader)) {
                const QString name = bookmarkName(reader);
                // Every name is noted, not just the wanted ones, because fill also checks the
                // bookmarks of texts and documents against this set.
                seen.insert(name);
                if (wanted.contains(name)) {
                    if (!tables.inTable())
                        throw office::OfficeError(QStringLiteral("书签“%1”不在表格中。").arg(name));
                    const TableRow at = tables.current();
                    // The bookmark's own row is the first to go: count 3 at row 4 drops 4, 5 and
                    // 6. Overlapping ranges merge in the set, and numbers past the table's end
                    // match nothing.
                    for (int i = 0; i < wanted.value(name); ++i)
                        drop.insert({at.table, at.row + i});
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            tables.end(reader);
        }
    }
    // The loop also ends at malformed XML, so only this check tells a complete reading from a
    // broken one.
    if (reader.hasError())
        throw office::OfficeError(QStringLiteral("打印模板无法读取：%1").arg(reader.errorString()));
    return drop;
}

// how many of the rows the current row element stands for are dropped
int droppedOf(const TableTracker &tables, const QSet<TableRow> &drop)
{
    // For an element at row 5 that stands for 4 rows (5 to 8), with 6 and 7 in the set, the result
    // is 2.
    const TableRow first = tables.current();
    int dropped = 0;
    for (int i = 0; i < tables.repeated(); ++i)
        dropped += drop.contains({first.table, first.row + i}) ? 1 : 0;
    return dropped;
}

QXmlStreamAttributes withRepeat(const QXmlStreamAttributes &attributes, int rows)
{
    // The old count is left out before the new one is added, since an attribute may occur only
    // once. For a single row none is written, one being the default.
    QXmlStreamAttributes out;
    for (const auto &a : attributes)
        if (!(a.namespaceUri() == kTable && a.name() == QLatin1String("number-rows-repeated")))
            out.append(a);
    if (rows > 1)
        out.append(kTable, QStringLiteral("number-rows-repeated"), QString::number(rows));
    return out;
}

class Writer {
public:
    Writer(QByteArray *out, const FillPlan &plan) : m_out(out)
    {
        // Placeholder names ignore case, and the first value given for a name stands.
        for (const auto &p : plan.placeholders)
            if (!m_values.contains(p.first.toLower()))
                m_values.insert(p.first.toLower(), p.second);
        // Texts for the same bookmark are joined in plan order with nothing between them: "a" and
        // "b" become "ab".
        for (const auto &t : plan.texts)
            m_texts[t.first] += t.second;
    }

    void run(const QByteArray &xml, const QSet<TableRow> &drop)
    {
        QXmlStreamReader reader(xml);
        QXmlStreamWriter &w = m_writer;
        TableTracker tables;
        int skipping = 0; // depth inside a dropped row
        QString pending;  // characters read and not yet written
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::Characters) {
                if (!skipping)
                    pending += reader.text();
                continue;
            }
            if (!pending.isEmpty()) {
                writeTemplateText(pending);
                pending.clear();
            }
            if ((token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) && !skipping &&
                foldsSpace(reader))
                m_afterValue = m_foldNext = false;
            switch (token) {
            case QXmlStreamReader::StartDocument:
                w.writeStartDocument();
                break;
            case QXmlStreamReader::EndDocument:
                w.writeEndDocument();
                break;
            case QXmlStreamReader::StartElement:
                tables.start(reader);
                if (skipping) {
                    ++skipping;
                } else {
                    QXmlStreamAttributes attributes = reader.attributes();
                    if (reader.namespaceUri() == kTable && reader.name() == QLatin1String("table-row")) {
                        const int kept = tables.repeated() - droppedOf(tables, drop);
                        if (kept == 0) {
                            skipping = 1;
                            break;
                        }
                        if (kept != tables.repeated())
                            attributes = withRepeat(attributes, kept); // equal rows: dropping some is counting fewer
                    }
                    if (reader.namespaceUri() == OdfLanguage::styleNamespace() &&
                        reader.name() == QLatin1String("text-properties") && inDefaultParagraphStyle()) {
                        attributes = OdfLanguage::chinese(attributes);
                        m_languageMarked = true;
                    }
                    // declared before the element, so that it takes the template's prefixes
                    for (const auto &decl : reader.namespaceDeclarations())
                        w.writeNamespace(decl.namespaceUri().toString(), decl.prefix().toString());
                    w.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
                    w.writeAttributes(attributes);
                    m_open.push_back({reader.namespaceUri().toString(), reader.name().toString(), attributes,
                                      OdfLanguage::isDefaultParagraphStyle(reader)});
                }
                break;
            case QXmlStreamReader::EndElement:
                tables.end(reader);
                if (skipping) {
                    --skipping;
                    break;
                }
                if (m_open.back().defaultParagraphStyle && !m_languageMarked) {
                    // a default style without text properties gets them for the language
                    w.writeEmptyElement(OdfLanguage::styleNamespace(), QStringLiteral("text-properties"));
                    w.writeAttributes(OdfLanguage::chinese({}));
                    m_languageMarked = true;
                }
                w.writeEndElement();
                if (isBookmark(reader)) {
                    const QString name = m_open.back().attributes.value(kText, QStringLiteral("name")).toString();
                    m_open.pop_back();
                    const auto text = m_texts.constFind(name);
                    if (text != m_texts.constEnd())
                        writeUserText(*text);
                } else {
                    m_open.pop_back();
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                if (!skipping)
                    w.writeCurrentToken(reader);
                break;
            default:
                break;
            }
        }
        if (reader.hasError())
            throw office::OfficeError(QStringLiteral("打印模板无法读取：%1").arg(reader.errorString()));
    }

    QStringList leftOver() const { return m_leftOver; }

private:
    struct Open {
        QString ns, name;
        QXmlStreamAttributes attributes;
        bool defaultParagraphStyle = false;
    };

    bool inDefaultParagraphStyle() const { return !m_open.empty() && m_open.back().defaultParagraphStyle; }

    // Elements after which the office reads white space afresh: paragraph
    // bounds, and the spaces, tabs and line breaks the template writes itself.
    static bool foldsSpace(const QXmlStreamReader &r)
    {
        return r.namespaceUri() == kText &&
               (r.name() == QLatin1String("p") || r.name() == QLatin1String("h") || r.name() == QLatin1String("s") ||
                r.name() == QLatin1String("tab") || r.name() == QLatin1String("line-break"));
    }

    // Template text: its placeholders get their values; the rest is copied.
    void writeTemplateText(const QString &text)
    {
        qsizetype from = 0;
        auto it = Placeholder::pattern().globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            const auto value = m_values.constFind(match.captured().toLower());
            if (value == m_values.constEnd()) {
                m_leftOver << match.captured();
                continue;
            }
            writeTemplatePart(text.mid(from, match.capturedStart() - from));
            writeValue(*value, false);
            m_afterValue = true;
            m_foldNext = false;
            from = match.capturedEnd();
        }
        writeTemplatePart(text.mid(from));
    }

    // In the template a blank after a placeholder follows its "$" and counts
    // as one; after the value it would count as nothing when the value is
    // empty at the start of a paragraph or after a blank ("$x$ 人" would print
    // "人"). So it is written as text:s, and white space the template folded
    // into it stays folded.
    void writeTemplatePart(QString part)
    {
        if (m_afterValue || m_foldNext) {
            qsizetype blank = 0;
            while (blank < part.size() && isXmlSpace(part.at(blank)))
                ++blank;
            if (blank > 0) {
                if (!m_foldNext)
                    m_writer.writeEmptyElement(kText, QStringLiteral("s"));
                m_foldNext = true;
                part.remove(0, blank);
            }
        }
        if (part.isEmpty())
            return;
        m_writer.writeCharacters(part);
        m_afterValue = m_foldNext = false;
    }

    static bool isXmlSpace(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    }

    // A value in the running text: every space the office would fold is
    // written as text:s; a line end is a line break, or with `paragraphs` a
    // new paragraph of the same style.
    void writeValue(const QString &value, bool paragraphs)
    {
        const QString text = normalizedLines(value);
        // Whole code points, so that a character outside the basic plane is checked as one and not
        // as two surrogates.
        const QList<uint> chars = text.toUcs4();
        QString run;
        // Must run before each element is written, or the collected text would land behind it.
        const auto flush = [&] {
            m_writer.writeCharacters(run);
            run.clear();
        };
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char32_t c = chars.at(i);
            if (c == U' ') {
                // A plain space is kept only between two characters that are not blanks
                // themselves. "a b" keeps its space, "a  b" gets two text:s, and a space at either
                // end of the value becomes text:s because its neighbour outside is not known here.
                const bool single = i > 0 && i + 1 < chars.size() && chars.at(i - 1) != U' ' &&
                                    chars.at(i - 1) != U'\n' && chars.at(i - 1) != U'\t' && chars.at(i + 1) != U' ' &&
                                    chars.at(i + 1) != U'\n' && chars.at(i + 1) != U'\t';
                if (single) {
                    run += QLatin1Char(' ');
                    continue;
                }
                flush();
                m_writer.writeEmptyElement(kText, QStringLiteral("s"));
            } else if (c == U'\t') {
                flush();
                m_writer.writeEmptyElement(kText, QStringLiteral("tab"));
            } else if (c == U'\n') {
                flush();
                if (paragraphs)
                    newParagraph();
                else
                    m_writer.writeEmptyElement(kText, QStringLiteral("line-break"));
            } else if (allowedInXml(c)) {
                run += QString::fromUcs4(&c, 1);
            }
        }
        flush();
    }

    void writeUserText(const QString &text) { writeValue(text, true); }

    // Ends the paragraph the writer is in (with the spans inside it) and opens
    // the same again, so that the text goes on in a paragraph of its own style.
    void newParagraph()
    {
        qsizetype paragraph = -1;
        for (qsizetype i = qsizetype(m_open.size()) - 1; i >= 0; --i) {
            if (m_open[size_t(i)].ns == kText &&
                (m_open[size_t(i)].name == QLatin1String("p") || m_open[size_t(i)].name == QLatin1String("h"))) {
                paragraph = i;
                break;
            }
        }
        // Outside a paragraph or heading there is nothing to split, so a line break has to do.
        if (paragraph < 0) {
            m_writer.writeEmptyElement(kText, QStringLiteral("line-break"));
            return;
        }
        // With a paragraph and a span open, two ends are written, then the paragraph and the span
        // are started again. m_open stays as it is, since the same elements are open afterwards
        // and the template's own end tags still fit.
        for (qsizetype i = qsizetype(m_open.size()) - 1; i >= paragraph; --i)
            m_writer.writeEndElement();
        for (qsizetype i = paragraph; i < qsizetype(m_open.size()); ++i) {
            const Open &o = m_open[size_t(i)];
            m_writer.writeStartElement(o.ns, o.name);
            for (const auto &a : o.attributes)
                if (a.name() != QLatin1String("id")) // an identifier stays unique
                    m_writer.writeAttribute(a);
        }
    }

    QByteArray *m_out;
    QXmlStreamWriter m_writer{m_out};
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_texts;
    std::vector<Open> m_open;
    QStringList m_leftOver;
    bool m_languageMarked = false;
    bool m_afterValue = false; // a placeholder's value was the last thing written in the paragraph
    bool m_foldNext = false;   // a blank after it was written: more template white space folds into it
};

} // namespace

bool FlatOdfFiller::isFlatOdf(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name() == QLatin1String("document") &&
                   reader.namespaceUri() == kOffice;
    }
    return false;
}

QByteArray FlatOdfFiller::fill(const QByteArray &flatOdf, const FillPlan &plan)
{
    QSet<QString> bookmarks;
    const QSet<TableRow> drop = rowsToDrop(flatOdf, plan, bookmarks);
    for (const auto &t : plan.texts)
        if (!bookmarks.contains(t.first))
            throw office::OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(t.first));
    for (const auto &r : plan.rowsToDrop)
        if (!bookmarks.contains(r.bookmark))
            throw office::OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(r.bookmark));
    // Nothing is pasted for these here, but their bookmarks must exist for the later step.
    for (const auto &d : plan.documents)
        if (!bookmarks.contains(d.bookmark))
            throw office::OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(d.bookmark));
    QByteArray out;
    out.reserve(flatOdf.size() + flatOdf.size() / 4);
    Writer writer(&out, plan);
    writer.run(flatOdf, drop);
    // Checked after the copy, so that the message can name every unfilled placeholder at once; the
    // output is then discarded.
    if (!writer.leftOver().isEmpty())
        throw office::OfficeError(QStringLiteral("打印模板中的标记没有全部填写：%1").arg(writer.leftOver().join(QStringLiteral("、"))));
    return out;
}

} // namespace ovra::printing
