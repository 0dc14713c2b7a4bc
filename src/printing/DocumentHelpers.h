#pragma once
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ovra::db {
class RecordSet;
}
namespace ovra::office {
class TextDocument;
}

namespace ovra::printing {

enum class ReplaceOption { ReplaceAll = 1, MatchCase = 2, Wildcards = 4 };
Q_DECLARE_FLAGS(ReplaceOptions, ReplaceOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceOptions)

// What every document print shares: placeholders, output names and the two
// helpers that fill the repeated rows of a table. Statements run on the
// given record set (the pages pass the shared scratch query QueryTemp).
class DocumentHelpers {
public:
    static constexpr int MaxReplacementLength = 254;

    // Replaces in the document; the replacement is cut to 254 characters.
    // Wildcards are not supported by our office adapter and are refused.
    static void ReplaceText(office::TextDocument &document, const QString &findText, const QString &replaceWith,
                            ReplaceOptions options = ReplaceOption::ReplaceAll);

    // "<work folder><base>.doc", else "<base>2.doc", "<base>3.doc", ...: the
    // first name no file has yet. Creates nothing. `folder` defaults to the work folder.
    static QString MakeOutputDocName(const QString &baseName, const QString &folder = QString());

    // For each row k (from 0) and field F: inserts the value after the bookmark
    // prefix+F+k. Returns the number of rows. A missing bookmark throws.
    // The statement gets exactly `params` bound.
    static int FillBookmarkRows(office::TextDocument &document, db::RecordSet &query, const QString &statement,
                                const QString &prefix, const QStringList &fields, const QVariantMap &params = {});

    // For each row k and field F replaces "$prefix$Fk$": "序号" gets k+1, a value
    // "（手工填写）" is taken from the column F+"其他". Rows from the result's
    // count up to rowCount-1 are emptied. Returns the number of rows.
    static int FillPlaceholderRows(office::TextDocument &document, db::RecordSet &query, const QString &statement,
                                   const QString &prefix, int rowCount, const QStringList &fields,
                                   const QVariantMap &params = {});
};

} // namespace ovra::printing
