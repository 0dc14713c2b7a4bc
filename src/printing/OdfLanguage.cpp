/*
 * Finds the default paragraph style in an XML stream and rewrites its text properties to Chinese.
 * The caller tests the reader's element first and passes the attributes of the text properties
 * through chinese(), which returns a new list and leaves its input alone.
 */
#include "OdfLanguage.h"

#include "OdfNamespaces.h"

#include <QSet>

namespace ovra::printing {

namespace {
using namespace odf;
} // namespace

const QString &OdfLanguage::styleNamespace() { return odf::kStyle; }

bool OdfLanguage::isDefaultParagraphStyle(const QXmlStreamReader &r)
{
    return r.namespaceUri() == styleNamespace() && r.name() == QLatin1String("default-style") &&
           r.attributes().value(styleNamespace(), QStringLiteral("family")) == QLatin1String("paragraph");
}

QXmlStreamAttributes OdfLanguage::chinese(const QXmlStreamAttributes &textProperties)
{
    static const QSet<QString> language{QStringLiteral("language"), QStringLiteral("country"), QStringLiteral("script")};
    static const QSet<QString> asian{QStringLiteral("language-asian"), QStringLiteral("country-asian"),
                                     QStringLiteral("script-asian"), QStringLiteral("rfc-language-tag-asian")};
    QXmlStreamAttributes out;
    for (const auto &a : textProperties) {
        const QString name = a.name().toString();
        // Old language marks are dropped, scripts and language tags too, because one left over
        // could contradict the new values. With fo:language="en" and fo:font-size="12pt", the size
        // is kept and "zh" and "CN" are appended after it.
        if ((a.namespaceUri() == kFo && language.contains(name)) ||
            (a.namespaceUri() == styleNamespace() && (asian.contains(name) || name == QLatin1String("rfc-language-tag"))))
            continue;
        out.append(a);
    }
    out.append(kFo, QStringLiteral("language"), QStringLiteral("zh"));
    out.append(kFo, QStringLiteral("country"), QStringLiteral("CN"));
    out.append(styleNamespace(), QStringLiteral("language-asian"), QStringLiteral("zh"));
    out.append(styleNamespace(), QStringLiteral("country-asian"), QStringLiteral("CN"));
    return out;
}

} // namespace ovra::printing
