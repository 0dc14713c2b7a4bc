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
// pastes documents). Han text is marked simplified Chinese, so the office
// takes the SC faces of the CJK fonts.
class FlatOdfBinder {
public:
    static QByteArray bind(const QList<QByteArray> &papers, const QSet<QString> &keep = {});
};

} // namespace ovra::printing
