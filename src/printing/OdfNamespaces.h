/*
 * Holds the namespace names against which elements and attributes are compared. A reader reports
 * the full name and not the prefix, so each string must match the documents letter for letter.
 * Being inline, each constant is one object shared by all sources that include the header.
 */
#pragma once
#include <QString>

// The XML namespaces of the flat ODF documents we read and write.
namespace ovra::printing::odf {

inline const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
inline const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString kDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
inline const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
inline const QString kScript = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:script:1.0");
inline const QString kPresentation = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:presentation:1.0");
inline const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// The last three are not ODF's own: links, the built-in "xml" prefix and Microsoft's vector
// drawings.
inline const QString kXlink = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString kXml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
inline const QString kVml = QStringLiteral("urn:schemas-microsoft-com:vml");

} // namespace ovra::printing::odf
