#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace ovra::printing {

// Binds filled flat ODF text documents into one, each starting on a new page
// with its own page style (size, margins, header) and its own styles: the
// names of every paper's styles, page styles and tables get the paper's
// prefix. Bookmarks go, except those named in `keep` (where the office still
// pastes documents). The text is marked simplified Chinese (OdfLanguage).
class FlatOdfBinder {
public:
    static QByteArray bind(const QList<QByteArray> &papers, const QSet<QString> &keep = {});
};

} // namespace ovra::printing
