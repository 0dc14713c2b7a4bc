#pragma once
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

namespace ovra::printing {

// The language every paper's text is marked with: simplified Chinese, for
// Western and Asian text alike. The office then takes the SC faces of the CJK
// fonts and lays each line out under one language's rules; text that switches
// between two languages makes it load the locale data again at every switch,
// which tripled the layout time of the personal information.
class OdfLanguage {
public:
    // Whether the reader stands on <style:default-style style:family="paragraph">.
    static bool isDefaultParagraphStyle(const QXmlStreamReader &r);
    // Text properties of the default paragraph style with the language set.
    static QXmlStreamAttributes chinese(const QXmlStreamAttributes &textProperties);
    static const QString &styleNamespace();
};

} // namespace ovra::printing
