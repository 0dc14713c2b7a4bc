#pragma once
// What the office reads from a flat ODF text document, for tests that check
// the filled XML without an office.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace ovra::test {

inline const QString &odfTextNamespace()
{
    static const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    return ns;
}

// The paragraphs' texts as the office reads them, each as "style:text" (the
// text alone without a style): literal white space at the start of a
// paragraph or after other literal white space counts as nothing, else as
// one blank; text:s/tab/line-break give theirs.
inline QStringList odfParagraphs(const QByteArray &xml, QString *error = nullptr)
{
    const QString &ns = odfTextNamespace();
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    int depth = 0;
    QString style;
    bool folding = true; // literal white space counts as nothing here
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.namespaceUri() == ns) {
            if (r.name() == QLatin1String("p")) {
                ++depth;
                current.clear();
                folding = true;
                style = r.attributes().value(ns, QStringLiteral("style-name")).toString();
            } else if (r.name() == QLatin1String("s")) {
                const int c = r.attributes().value(ns, QStringLiteral("c")).toInt();
                current += QString(std::max(c, 1), QLatin1Char(' '));
                folding = false;
            } else if (r.name() == QLatin1String("tab")) {
                current += QLatin1Char('\t');
                folding = false;
            } else if (r.name() == QLatin1String("line-break")) {
                current += QLatin1Char('\n');
                folding = false;
            }
        } else if (r.isCharacters() && depth > 0) {
            for (const QChar c : r.text()) {
                const bool blank =
                    c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
                if (blank && !folding)
                    current += QLatin1Char(' ');
                else if (!blank)
                    current += c;
                folding = blank;
            }
        } else if (r.isEndElement() && r.namespaceUri() == ns && r.name() == QLatin1String("p")) {
            --depth;
            out << (style.isEmpty() ? current : style + QLatin1Char(':') + current);
        }
    }
    if (error && r.hasError())
        *error = r.errorString();
    return out;
}

// Per table (by name), the rows the office prints again at the top of every
// page the table runs onto, each row as its cells' texts joined by "|".
inline QMap<QString, QStringList> odfRepeatedHeadings(const QByteArray &xml)
{
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QMap<QString, QStringList> out;
    QXmlStreamReader r(xml);
    QStringList tables;
    int inHeading = 0;
    QStringList cells;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.namespaceUri() == tableNs) {
            if (r.name() == QLatin1String("table"))
                tables << r.attributes().value(tableNs, QStringLiteral("name")).toString();
            else if (r.name() == QLatin1String("table-header-rows"))
                ++inHeading;
            else if (r.name() == QLatin1String("table-row"))
                cells.clear();
            else if (r.name() == QLatin1String("table-cell"))
                cells << QString();
        } else if (r.isCharacters() && inHeading > 0 && !cells.isEmpty()) {
            cells.last() += r.text().trimmed();
        } else if (r.isEndElement() && r.namespaceUri() == tableNs) {
            if (r.name() == QLatin1String("table"))
                tables.removeLast();
            else if (r.name() == QLatin1String("table-header-rows"))
                --inHeading;
            else if (r.name() == QLatin1String("table-row") && inHeading > 0 && !tables.isEmpty())
                out[tables.last()] << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace ovra::test
