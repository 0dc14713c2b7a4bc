/*
 * Copies XML from a stream reader to a stream writer and leaves out what refers outside the
 * document. One Filter goes over the same bytes twice: the first pass gathers the instruction text
 * of Word's complex fields, the second uses it to take the outward ones out. In both, decide()
 * settles the fate of an element and dropAttribute() that of the attributes on a kept one. Fields
 * are known by their order of appearance, so both passes must number them alike.
 */
#include "DocumentXmlFilter.h"

#include "FieldInstruction.h"
#include "OdfNamespaces.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace ovra::printing {

namespace {

using namespace odf;

// Elements are matched by namespace URI and local name, so the prefixes a document chooses make no
// difference.
const QString kOle = QStringLiteral("urn:schemas-microsoft-com:office:office");
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kContentTypes = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString kFlatPackage = QStringLiteral("http://schemas.microsoft.com/office/2006/xmlPackage");

// The transitional and strict forms of WordprocessingML and the Word 2003 XML format share their
// element names, so one set of rules serves all three.
bool isWord(QStringView ns)
{
    return ns == QLatin1String("http://schemas.openxmlformats.org/wordprocessingml/2006/main") ||
           ns == QLatin1String("http://purl.oclc.org/ooxml/wordprocessingml/main") ||
           ns == QLatin1String("http://schemas.microsoft.com/office/word/2003/wordml");
}

// A drive letter counts as a scheme too: "C:/a.png" matches, while "Pictures/a.png" does not,
// because a slash comes before any colon.
bool hasScheme(const QString &href)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(href).hasMatch();
}

// links a click follows: harmless unless they name a script
bool isHyperlinkElement(QStringView ns, QStringView name)
{
    return (ns == kText || ns == kDraw) && name == QLatin1String("a");
}

// Leading blanks and letter case are ignored, so " JavaScript:x" matches; "https:" does not.
bool namesAScript(const QString &href)
{
    static const QRegularExpression script(QStringLiteral("^\\s*(vnd\\.sun\\.star\\.script|macro|javascript|vbscript):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return script.match(href).hasMatch();
}

// Drop takes an element with all it holds. Unwrap takes only its tags, so the text inside, such as
// a field's last result, moves up to the parent.
enum class Action { Keep, Drop, Unwrap };

// Holds the state of one document across both passes; a second document needs a Filter of its own.
class Filter {
public:
    Filter(bool flat, const QSet<QString> &removedParts) : m_flat(flat), m_removedParts(removedParts) {}

    // The first pass only learns which complex fields reach outside.
    DocumentXmlFilter::Result run(const QByteArray &xml, bool collect)
    {
        m_collect = collect;
        // Numbering starts again so that a field gets the same number in both passes.
        // m_instructions must not be cleared here, since the second pass lives on what the first
        // one gathered.
        m_fieldStack.clear();
        m_nextField = 0;
        m_instructionField = -1;
        DocumentXmlFilter::Result result;
        QXmlStreamReader r(xml);
        QXmlStreamWriter w(&result.xml);
        // One flag for each open element that was not dropped: whether its start tag was written.
        // The end tag follows the flag, which keeps the output balanced around unwrapped elements.
        std::vector<bool> written;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartDocument:
                if (r.isStandaloneDocument())
                    w.writeStartDocument(QStringLiteral("1.0"), true);
                else
                    w.writeStartDocument();
                break;
            case QXmlStreamReader::StartElement: {
                const Action action = decide(r);
                if (action == Action::Drop) {
                    ++result.removed;
                    // This also reads the matching end tag, so nothing may be pushed on `written`
                    // for a dropped element. It counts as one removal however much it contained.
                    r.skipCurrentElement();
                    break;
                }
                if (action == Action::Unwrap) {
                    ++result.removed;
                    written.push_back(false);
                    break;
                }
                written.push_back(true);
                for (const auto &d : r.namespaceDeclarations()) {
                    // the package parts' readers want their default namespace kept as it is
                    if (d.prefix().isEmpty())
                        w.writeDefaultNamespace(d.namespaceUri().toString());
                    else
                        w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
                }
                if (r.namespaceUri().isEmpty())
                    w.writeStartElement(r.qualifiedName().toString());
                else
                    w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
                for (const QXmlStreamAttribute &a : r.attributes()) {
                    if (dropAttribute(r, a)) {
                        ++result.removed;
                        continue;
                    }
                    // The xml prefix is predefined and needs no declaration, so names such as
                    // xml:space are written as they stand.
                    if (a.namespaceUri().isEmpty() || a.namespaceUri() == kXml)
                        w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
                    else
                        w.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                // Text after the instruction element is not part of the instruction, so gathering
                // stops at the next end tag.
                m_instructionField = -1;
                if (!written.empty()) {
                    if (written.back())
                        w.writeEndElement();
                    written.pop_back();
                }
                break;
            case QXmlStreamReader::Characters:
                // Word may split one instruction over several runs: " LI" and "NK Excel" are
                // joined to " LINK Excel", whose first word is then recognised. Judged run by run,
                // it would be missed.
                if (m_instructionField >= 0)
                    m_instructions[m_instructionField] += r.text();
                if (r.isCDATA())
                    w.writeCDATA(r.text().toString());
                else
                    w.writeCharacters(r.text().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                // the one Word needs to pick its program; others are dropped with the DTD and comments
                if (r.processingInstructionTarget() == QLatin1String("mso-application"))
                    w.writeProcessingInstruction(r.processingInstructionTarget().toString(),
                                                 r.processingInstructionData().toString());
                break;
            default:
                break;
            }
        }
        // A reading error also ends the loop, so the XML is then cut short. Callers must look at
        // `problem` before using it.
        if (r.hasError())
            result.problem = QStringLiteral("文档的 XML 有误（第 %1 行：%2）").arg(r.lineNumber()).arg(r.errorString());
        w.writeEndDocument();
        return result;
    }

private:
    // A field for which no text was gathered has an empty instruction and counts as staying
    // inside.
    bool reachesOut(int field) const
    {
        return FieldInstruction::reachesOutside(m_instructions.value(field));
    }

    // Not a plain query: it moves the field stack and counter, so it must be called exactly once
    // for each start element, in document order. What no rule names is kept, so a new kind of
    // outward reference needs a rule here.
    Action decide(const QXmlStreamReader &r)
    {
        const QStringView ns = r.namespaceUri(), name = r.name();
        const QXmlStreamAttributes attributes = r.attributes();
        const QString href = attributes.value(kXlink, QStringLiteral("href")).toString();
        if (ns == kOffice && (name == QLatin1String("scripts") || name == QLatin1String("event-listeners") ||
                              name == QLatin1String("dde-source")))
            return Action::Drop;
        if ((ns == kScript || ns == kPresentation) && name == QLatin1String("event-listener"))
            return Action::Drop;
        if (ns == kDraw && (name == QLatin1String("object-ole") || name == QLatin1String("applet") ||
                            name == QLatin1String("plugin") || name == QLatin1String("floating-frame")))
            return Action::Drop;
        if (ns == kText) {
            static const QSet<QString> drop{QStringLiteral("section-source"), QStringLiteral("dde-connection-decls"),
                                            QStringLiteral("script")};
            // These wrap the text they last showed, which stays in the paragraph. The ones in
            // `drop` hold a reference or code, not text to be read.
            static const QSet<QString> unwrap{QStringLiteral("database-display"), QStringLiteral("database-next"),
                                              QStringLiteral("database-row-select"), QStringLiteral("database-row-number"),
                                              QStringLiteral("database-name"), QStringLiteral("dde-connection"),
                                              QStringLiteral("execute-macro")};
            if (drop.contains(name.toString()))
                return Action::Drop;
            if (unwrap.contains(name.toString()))
                return Action::Unwrap;
        }
        if (ns == kTable && (name == QLatin1String("dde-links") || name == QLatin1String("table-source") ||
                             name == QLatin1String("cell-range-source")))
            return Action::Drop;
        // In a flat document only "#..." targets pass this test. Hyperlinks are exempt because
        // they load nothing until clicked; dropAttribute() deals with those that name a script.
        if (!href.isEmpty() && !isHyperlinkElement(ns, name) && !DocumentXmlFilter::isInside(href, m_flat))
            return Action::Drop;

        if (isWord(ns)) {
            static const QSet<QString> drop{QStringLiteral("attachedTemplate"), QStringLiteral("mailMerge"),
                                            QStringLiteral("subDoc"), QStringLiteral("altChunk"),
                                            QStringLiteral("control")};
            if (drop.contains(name.toString()))
                return Action::Drop;
            if (name == QLatin1String("fldSimple")) {
                QString instruction;
                // Compared by local name alone, since the attribute's namespace differs between
                // the Word formats.
                for (const QXmlStreamAttribute &a : attributes)
                    if (a.name() == QLatin1String("instr"))
                        instruction = a.value().toString();
                return FieldInstruction::reachesOutside(instruction) ? Action::Unwrap : Action::Keep;
            }
            if (name == QLatin1String("fldChar")) {
                QString type;
                for (const QXmlStreamAttribute &a : attributes)
                    if (a.name() == QLatin1String("fldCharType"))
                        type = a.value().toString();
                int field = -1;
                // A field runs begin, instruction, separate, result, end, and fields may nest.
                // With begin, begin, end, end the numbers are 0, 1, 1, 0: later marks belong to
                // the innermost open field. A stray mark with no open field keeps -1 and stays.
                if (type == QLatin1String("begin")) {
                    field = m_nextField++;
                    m_fieldStack.push_back(field);
                    m_separated[field] = false;
                } else if (!m_fieldStack.empty()) {
                    field = m_fieldStack.back();
                    if (type == QLatin1String("separate"))
                        m_separated[field] = true;
                    else if (type == QLatin1String("end"))
                        m_fieldStack.pop_back();
                }
                // The stack is already updated here, so dropped marks are still tracked. The first
                // pass keeps them all, as the begin mark comes before the instruction that
                // decides. In the second, the marks of an outward field go and its result remains
                // as ordinary text.
                return !m_collect && field >= 0 && reachesOut(field) ? Action::Drop : Action::Keep;
            }
            if (name == QLatin1String("instrText") || name == QLatin1String("delInstrText")) {
                // Past the separate mark the text belongs to the result, not to the instruction.
                if (m_fieldStack.empty() || m_separated.value(m_fieldStack.back()))
                    return Action::Keep;
                if (m_collect) {
                    m_instructionField = m_fieldStack.back();
                    return Action::Keep;
                }
                return reachesOut(m_fieldStack.back()) ? Action::Drop : Action::Keep;
            }
        }
        if (ns == kOle && name == QLatin1String("OLEObject"))
            return Action::Drop;
        if (ns == kRelationships && name == QLatin1String("Relationship")) {
            const QString type = attributes.value(QStringLiteral("Type")).toString();
            const QString target = attributes.value(QStringLiteral("Target")).toString();
            const bool external = attributes.value(QStringLiteral("TargetMode")).compare(QLatin1String("External"),
                                                                                        Qt::CaseInsensitive) == 0;
            // Must come before the test for external targets: web links are external relationships
            // as a rule and would all be lost there.
            if (type.endsWith(QLatin1String("/hyperlink")))
                return namesAScript(target) ? Action::Drop : Action::Keep;
            // Only the last segment of the type is compared, so the differing URI bases of the
            // standards and of Microsoft's own types do not matter.
            static const QRegularExpression outward(
                QStringLiteral("/(vbaProject|wordVbaData|attachedTemplate|subDocument|mailMergeSource|"
                               "mailMergeHeaderSource|recipientData|frame|aFChunk)$"));
            if (external || hasScheme(target) || outward.match(type).hasMatch() || removed(target))
                return Action::Drop;
        }
        if (ns == kContentTypes && name == QLatin1String("Override") &&
            removed(attributes.value(QStringLiteral("PartName")).toString()))
            return Action::Drop;
        // In Word's flat package the parts are elements of this same XML, so macro parts are
        // recognised by file name: "/word/vbaProject.bin" gives "vbaproject.bin". Other parts are
        // entered, and their contents meet the same rules.
        if (ns == kFlatPackage && name == QLatin1String("part")) {
            const QString part = attributes.value(kFlatPackage, QStringLiteral("name")).toString();
            const QString file = part.section(QLatin1Char('/'), -1).toLower();
            if (file == QLatin1String("vbaproject.bin") || file == QLatin1String("vbadata.xml"))
                return Action::Drop;
        }
        if (ns == kManifest && name == QLatin1String("file-entry") &&
            removed(attributes.value(kManifest, QStringLiteral("full-path")).toString()))
            return Action::Drop;
        return Action::Keep;
    }

    bool dropAttribute(const QXmlStreamReader &r, const QXmlStreamAttribute &a) const
    {
        // VML pictures may name a file or address directly instead of through a relationship
        if (r.namespaceUri() == kVml) {
            if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("src"))
                return true;
            if (a.namespaceUri() == kOle && (a.name() == QLatin1String("href") || a.name() == QLatin1String("althref")))
                return true;
        }
        // The element and its text stay, only the target goes. This also catches " javascript:x"
        // on other elements of a package, which hasScheme() does not match because of the leading
        // blank.
        return a.namespaceUri() == kXlink && a.name() == QLatin1String("href") && namesAScript(a.value().toString());
    }

    // Content types write part names with a leading slash, which is stripped first. An entry
    // "a.bin" matches "word/a.bin" but not "xa.bin"; an entry ending in a slash, such as "Basic/",
    // matches everything below that folder.
    bool removed(QString part) const
    {
        while (part.startsWith(QLatin1Char('/')))
            part.remove(0, 1);
        for (const QString &p : m_removedParts)
            if (part == p || part.endsWith(QLatin1Char('/') + p) || (p.endsWith(QLatin1Char('/')) && part.startsWith(p)))
                return true;
        return false;
    }

    const bool m_flat;
    const QSet<QString> m_removedParts;
    bool m_collect = false;
    int m_instructionField = -1; // the field whose instruction text is being read
    // Numbers of the fields still open, the innermost last.
    std::vector<int> m_fieldStack;
    int m_nextField = 0;
    // Whether a field's separate mark has been passed; set back to false at its begin mark, so the
    // second pass starts afresh.
    QHash<int, bool> m_separated;
    // Filled in the first pass, read in the second.
    QHash<int, QString> m_instructions;
};

} // namespace

bool DocumentXmlFilter::isInside(const QString &href, bool flat)
{
    // A place in the same document, and so inside even when flat.
    if (href.startsWith(QLatin1Char('#')))
        return true;
    if (flat || hasScheme(href) || href.startsWith(QLatin1Char('/')) || href.startsWith(QLatin1Char('\\')))
        return false;
    // "../" leaves the package for the folder the document lies in
    QString path = href;
    // Without this "./.." would pass the tests below, which look for ".." at the start or between
    // two slashes.
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    // Stricter than need be: "a/../b" is refused although it would stay in the package.
    return !path.startsWith(QLatin1String("..")) && !path.contains(QLatin1String("/../")) &&
           !path.contains(QLatin1Char('\\'));
}

DocumentXmlFilter::Result DocumentXmlFilter::filter(const QByteArray &xml, bool flat, const QSet<QString> &removedParts)
{
    Filter filter(flat, removedParts);
    // The first pass serves to gather instructions; its output and count are discarded unless the
    // XML is broken. The count returned is thus the second pass's alone, and nothing is counted
    // twice.
    const Result first = filter.run(xml, true);
    if (!first.problem.isEmpty())
        return first;
    return filter.run(xml, false);
}

} // namespace ovra::printing
