#pragma once
#include "ColumnLimits.h"

namespace ovra::db {

// A row the engine refused for a column's CHECK (length) or NOT NULL
// constraint, in the user's words: the column's caption and its limit, with
// the engine's text kept below. The one wording for the editor, the
// committee pages, the import and the command line.
class ConstraintText {
public:
    using Captions = QHash<QString, QString>; // column name → the caption the user reads

    // the Chinese sentence for this failure of `table`; empty when the text is
    // no CHECK or NOT NULL failure. A column missing from `captions` is named
    // by itself (our columns are Chinese words).
    static QString explanation(const QString &engineText, const QString &table, const ColumnLimits::Map &limits,
                               const Captions &captions = {});
    // the sentence above the engine's text, or the engine's text alone
    static QString withExplanation(const QString &engineText, const QString &table, const ColumnLimits::Map &limits,
                                   const Captions &captions = {});
    // the sentence for a value longer than its column takes, before it reaches the engine
    static QString tooLong(const QString &caption, int limit);
    // the sentence for text typed where a whole number belongs
    static QString notInteger(const QString &caption, const QString &text);
    // the same, with the limits of `table` read from `connection`
    static QString withExplanation(Connection &connection, const QString &engineText, const QString &table,
                                   const Captions &captions = {});
};

} // namespace ovra::db
