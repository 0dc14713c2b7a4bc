#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

struct FillPlan;

// What every document print shares: output names and the two helpers that
// fill the repeated rows of a table. Statements run on the given record set
// (the pages pass the shared scratch query QueryTemp).
class DocumentHelpers {
public:
    // "<work folder><base>.doc", else "<base>2.doc", "<base>3.doc", ...: the
    // first name no file has yet. Creates nothing. `folder` defaults to the work folder.
    static QString MakeOutputDocName(const QString &baseName, const QString &folder = QString());

    // For each row k (from 0) and field F: the value goes after the bookmark
    // prefix+F+k. Returns the number of rows. The statement gets exactly
    // `params` bound.
    static int FillBookmarkRows(FillPlan &plan, db::RecordSet &query, const QString &statement, const QString &prefix,
                                const QStringList &fields, const QVariantMap &params = {});

    // For each row k and field F fills "$prefix$Fk$": "序号" gets k+1, a value
    // "（手工填写）" is taken from the column F+"其他". Rows from the result's
    // count up to rowCount-1 are emptied. Returns the number of rows.
    static int FillPlaceholderRows(FillPlan &plan, db::RecordSet &query, const QString &statement,
                                   const QString &prefix, int rowCount, const QStringList &fields,
                                   const QVariantMap &params = {});
};

} // namespace ovra::printing
