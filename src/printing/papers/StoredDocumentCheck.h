#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::printing {

// Whether stored bytes can be a document the office opens. The office reads
// anything: random bytes come in as text and a cut-off Word file as nothing,
// without an error. So the bytes are looked at first: a Word 97 file (its
// allocation table inside the file), a zipped document (its directory at the
// end), RTF or XML.
class StoredDocumentCheck {
public:
    // Empty when the bytes look whole; otherwise what is wrong, for the user.
    static QString problem(const QByteArray &bytes);
};

} // namespace ovra::printing
