/*
 * Merges flat ODF texts by writing the office sections one after another and copying the matching
 * section of the papers into each, in paper order. Each copy reads the paper's XML afresh, while
 * one writer runs through all sections, so the order of calls is the order of the output. Style
 * names and references to them get the same prefix, which keeps equal names of two papers apart.
 * An extra paragraph style per paper, written among the automatic styles and used by its first
 * paragraph, leads to its page style. Broken XML met while copying ends the merge with an
 * OfficeError.
 */
#include "FlatOdfBinder.h"

#include "OdfLanguage.h"
#include "OdfNamespaces.h"
#include "OfficeError.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace ovra::printing {

namespace {

using namespace odf;

// Attributes that name or refer to a style, a page style or a list style.
bool namesAStyle(const QXmlStreamAttribute &a)
{
    // Only local names are compared, so text:style-name and table:style-name both match. A kind of
    // reference missing here would keep its old name while the style it points to is renamed, and
    // the link would break.
    static const QSet<QString> references{
        QStringLiteral("style-name"),        QStringLiteral("parent-style-name"), QStringLiteral("next-style-name"),
        QStringLiteral("page-layout-name"),  QStringLiteral("master-page-name"),  QStringLiteral("list-style-name"),
        QStringLiteral("data-style-name"),   QStringLiteral("cond-style-name"),   QStringLiteral("text-style-name"),
        QStringLiteral("apply-style-name"),  QStringLiteral("visited-style-name"), QStringLiteral("default-cell-style-name")};
    const QString name = a.name().toString();
    // The definition itself: style:name counts only in the style namespace, because a plain "name"
    // elsewhere, as on a bookmark, is no style.
    if (a.namespaceUri() == kStyle && name == QLatin1String("name"))
        return true;
    return references.contains(name);
}

// An input document with the prefix for its names: with paper2_, the style P1 and each copied
// reference to it become paper2_P1.
struct Paper {
    QByteArray xml;
    QString prefix;
};

class Binder {
public:
    Binder(QByteArray *out, const QSet<QString> &keep) : m_writer(out), m_keep(keep) {}

    void bind(const QList<Paper> &papers)
    {
        QXmlStreamWriter &w = m_writer;
        w.writeStartDocument();
        // Written ahead of the root's start tag, so the declarations land on the root element and
        // the copied elements below find their prefixes there.
        for (const auto &[uri, prefix] : namespacesOf(papers))
            w.writeNamespace(uri, prefix);
        w.writeStartElement(kOffice, QStringLiteral("document"));
        w.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
        w.writeAttribute(kOffice, QStringLiteral("mimetype"), QStringLiteral("application/vnd.oasis.opendocument.text"));

        w.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
        QSet<QString> faces;
        // Fonts are copied without renaming, since namesAStyle leaves style:font-name alone and a
        // prefixed face would no longer be found. Papers therefore share faces by name, and a name
        // that came before is skipped.
        for (const Paper &p : papers)
            copyChildren(p, QStringLiteral("font-face-decls"), [&](const QXmlStreamReader &r) {
                const QString name = r.attributes().value(kStyle, QStringLiteral("name")).toString();
                if (faces.contains(name))
                    return false;
                faces.insert(name);
                return true;
            }, false);
        w.writeEndElement();

        w.writeStartElement(kOffice, QStringLiteral("styles"));
        for (int i = 0; i < papers.size(); ++i)
            copyChildren(papers.at(i), QStringLiteral("styles"), [&](const QXmlStreamReader &r) {
                // one set of defaults for the whole document: the first paper's
                return i == 0 || r.name() != QLatin1String("default-style");
            }, true);
        w.writeEndElement();

        w.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
        for (const Paper &p : papers) {
            copyChildren(p, QStringLiteral("automatic-styles"), nullptr, true);
            // the paper's first paragraph opens its page style on a new page
            const QString first = firstParagraphStyle(p.xml);
            w.writeStartElement(kStyle, QStringLiteral("style"));
            w.writeAttribute(kStyle, QStringLiteral("name"), p.prefix + QStringLiteral("Start"));
            w.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
            // A first paragraph without a style name gets a start style without a parent; the
            // prefix alone would refer to no style.
            if (!first.isEmpty())
                w.writeAttribute(kStyle, QStringLiteral("parent-style-name"), p.prefix + first);
            w.writeAttribute(kStyle, QStringLiteral("master-page-name"), p.prefix + firstMasterPage(p.xml));
            w.writeEndElement();
        }
        w.writeEndElement();

        w.writeStartElement(kOffice, QStringLiteral("master-styles"));
        // A master page's page-layout-name gets the same prefix as the layout copied into the
        // automatic styles, so each paper keeps its own page size and margins.
        for (const Paper &p : papers)
            copyChildren(p, QStringLiteral("master-styles"), nullptr, true);
        w.writeEndElement();

        w.writeStartElement(kOffice, QStringLiteral("body"));
        w.writeStartElement(kOffice, QStringLiteral("text"));
        for (int i = 0; i < papers.size(); ++i) {
            // Must be set before the body is copied: copyChildren gives this style to the paper's
            // first paragraph.
            m_startParagraph = papers.at(i).prefix + QStringLiteral("Start");
            copyChildren(papers.at(i), QStringLiteral("text"), [&](const QXmlStreamReader &r) {
                // declarations of sequences and fields: the first paper's
                return i == 0 || (r.name() != QLatin1String("sequence-decls") &&
                                  r.name() != QLatin1String("variable-decls") && r.name() != QLatin1String("user-field-decls"));
            }, true);
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
    }

private:
    // Collects the namespaces for the root element. Only the root of each paper is read, hence the
    // break after its first start element; the first prefix met for a URI is kept.
    static QList<QPair<QString, QString>> namespacesOf(const QList<Paper> &papers)
    {
        QList<QPair<QString, QString>> all;
        // Holds the five namespaces added by hand below, so that a paper declaring one of them
        // again does not bring a second entry.
        QSet<QString> uris{kOffice, kStyle, kText, kTable, kFo};
        all << qMakePair(kOffice, QStringLiteral("office")) << qMakePair(kStyle, QStringLiteral("style"))
            << qMakePair(kText, QStringLiteral("text")) << qMakePair(kTable, QStringLiteral("table"))
            << qMakePair(kFo, QStringLiteral("fo"));
        for (const Paper &p : papers) {
            QXmlStreamReader r(p.xml);
            while (!r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement) {
                    for (const auto &d : r.namespaceDeclarations())
                        if (!uris.contains(d.namespaceUri().toString())) {
                            uris.insert(d.namespaceUri().toString());
                            all << qMakePair(d.namespaceUri().toString(), d.prefix().toString());
                        }
                    break;
                }
        }
        return all;
    }

    // The style name of the first paragraph or heading in document order after office:text opens,
    // also one inside a table; empty when there is none or it names no style. Paragraphs before
    // the body, such as those of page headers, do not count.
    static QString firstParagraphStyle(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        bool inBody = false;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.namespaceUri() == kOffice && r.name() == QLatin1String("text"))
                inBody = true;
            else if (inBody && r.namespaceUri() == kText && (r.name() == QLatin1String("p") || r.name() == QLatin1String("h")))
                return r.attributes().value(kText, QStringLiteral("style-name")).toString();
        }
        return {};
    }

    // The paper's first master page in file order, still without prefix; "Standard" when the paper
    // has none.
    static QString firstMasterPage(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.namespaceUri() == kStyle &&
                r.name() == QLatin1String("master-page"))
                return r.attributes().value(kStyle, QStringLiteral("name")).toString();
        return QStringLiteral("Standard");
    }

    // Copies the children of the office section `section` of a paper, each
    // child only when `take` agrees, renaming styles with the paper's prefix.
    void copyChildren(const Paper &p, const QString &section, const std::function<bool(const QXmlStreamReader &)> &take,
                      bool rename)
    {
        QXmlStreamReader r(p.xml);
        // The section's own start sets 1, a child's start makes it 2 and its end 1 again; the
        // section's end brings 0 and stops the reading. A paper without the section is read to its
        // end and adds nothing.
        int depth = 0;     // inside the section: 1 at its children's level
        int skipping = 0;  // depth inside a child not taken, or a bookmark dropped
        // True only for the body: master styles hold paragraphs too, in headers and footers, and
        // those must keep their own style.
        bool firstParagraph = section == QLatin1String("text");
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (depth == 0) {
                    if (r.namespaceUri() == kOffice && r.name() == section)
                        depth = 1;
                    continue;
                }
                ++depth;
                // Depth goes on counting inside a skipped element, so both counters stay in step.
                // A skipped child holding one element goes 1, 2, 1, 0, and copying resumes after
                // its own end tag.
                if (skipping) {
                    ++skipping;
                    continue;
                }
                // The filter is asked about direct children only, bookmarks are checked at any
                // depth. A null filter takes every child.
                if ((depth == 2 && take && !take(r)) || dropped(r)) {
                    skipping = 1;
                    continue;
                }
                m_writer.writeStartElement(r.namespaceUri().toString(), r.name().toString());
                const bool opensPaper = firstParagraph && r.namespaceUri() == kText &&
                                        (r.name() == QLatin1String("p") || r.name() == QLatin1String("h"));
                // Reached only for a default style that is copied; a skipped one has left the loop
                // body above, so the flag cannot stay set from it.
                if (section == QLatin1String("styles") && r.name() == QLatin1String("default-style"))
                    m_inDefaultStyle = true;
                const bool languageHere =
                    m_inDefaultStyle && r.namespaceUri() == kStyle && r.name() == QLatin1String("text-properties");
                // the whole document in one language (see OdfLanguage)
                const QXmlStreamAttributes attributes = languageHere ? OdfLanguage::chinese(r.attributes()) : r.attributes();
                for (const auto &a : attributes) {
                    if (a.qualifiedName() == QLatin1String("xml:id"))
                        continue; // identifiers stay unique
                    if (opensPaper && a.namespaceUri() == kText && a.name() == QLatin1String("style-name"))
                        continue; // given below
                    // Tables and drawing objects get the prefix as well: Table1 of the first two
                    // papers becomes paper1_Table1 and paper2_Table1.
                    if (rename && namesAStyle(a))
                        m_writer.writeAttribute(a.namespaceUri().toString(), a.name().toString(), p.prefix + a.value().toString());
                    else if ((a.namespaceUri() == kTable || a.namespaceUri() == kDraw) && a.name() == QLatin1String("name"))
                        m_writer.writeAttribute(a.namespaceUri().toString(), a.name().toString(), p.prefix + a.value().toString());
                    else
                        m_writer.writeAttribute(a);
                }
                // Written even when the paragraph had no style name. The old one was left out
                // above because an attribute given twice is not well-formed XML. Clearing the flag
                // keeps later paragraphs from opening a new page.
                if (opensPaper) {
                    m_writer.writeAttribute(kText, QStringLiteral("style-name"), m_startParagraph);
                    firstParagraph = false;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    continue;
                --depth;
                if (depth == 0)
                    break;
                // Comes after the depth is lowered: the end of a skipped element must still count
                // there, but must not close an element in the output, as none was opened for it.
                if (skipping) {
                    --skipping;
                    continue;
                }
                if (r.name() == QLatin1String("default-style"))
                    m_inDefaultStyle = false;
                m_writer.writeEndElement();
            } else if (token == QXmlStreamReader::Characters && depth > 0 && !skipping) {
                m_writer.writeCharacters(r.text().toString());
            }
        }
        if (r.hasError())
            throw office::OfficeError(QStringLiteral("无法合并提名书：%1").arg(r.errorString()));
    }

    // A range's start and end marks are elements of their own, so dropping them leaves the text
    // between them in place. With an empty keep set every bookmark goes.
    bool dropped(const QXmlStreamReader &r) const
    {
        if (r.namespaceUri() != kText)
            return false;
        const QString n = r.name().toString();
        if (n != QLatin1String("bookmark") && n != QLatin1String("bookmark-start") && n != QLatin1String("bookmark-end"))
            return false;
        return !m_keep.contains(r.attributes().value(kText, QStringLiteral("name")).toString());
    }

    QXmlStreamWriter m_writer;
    QSet<QString> m_keep;
    QString m_startParagraph;
    bool m_inDefaultStyle = false;
};

} // namespace

QByteArray FlatOdfBinder::bind(const QList<QByteArray> &papers, const QSet<QString> &keep)
{
    QList<Paper> named;
    // The number is the paper's position, from 1. The underscore keeps numbers and names apart:
    // without it, style 1P of paper 1 and style P of paper 11 would both be paper11P.
    for (int i = 0; i < papers.size(); ++i)
        named.append({papers.at(i), QStringLiteral("paper%1_").arg(i + 1)});
    // The binder writes straight into this array, which has to outlive it. When copying throws,
    // the half-written document is discarded with it. An empty list of papers gives a document
    // with empty sections.
    QByteArray out;
    Binder binder(&out, keep);
    binder.bind(named);
    return out;
}

} // namespace ovra::printing
