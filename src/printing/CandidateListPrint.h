#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

namespace ovra::db {
class RecordSet;
}
namespace ovra::office {
class OfficeSession;
struct RangeBorders;
} // namespace ovra::office

namespace ovra::printing {

class TExcelReport;

// What a nominating body's category decides about its candidate list.
struct CandidateListKind {
    QString templateName; // row of 打印模板
    QString fileName;     // the saved workbook's name in the work folder
    QString lastColumn;   // 提名院士列表 or 推荐单位名称
};

// The candidate list a nominating body submits: the marked candidates,
// sorted by name, filled into the body's list template from row 5 on,
// saved in the work folder under the body's file name and shown.
class CandidateListPrint {
public:
    static constexpr int FirstRow = 5;
    static constexpr int Columns = 6;

    // The setting 遴选部门类别ID as a number; a text that is none fails
    // with the standard conversion error.
    static int category(const QString &setting);
    static CandidateListKind kind(int category);
    // The statement with one bound parameter per candidate (:ID0, :ID1, ...).
    static QString statement(int category, int idCount);
    static QVariantMap parameters(const QList<qint64> &ids);
    // Outer lines thick, inside lines thin when there is more than one row.
    static office::RangeBorders borders(int rows);

    // Runs the statement on `query` and fills the open report; returns the
    // number of rows. No candidate found is an error.
    static int fill(TExcelReport &report, db::RecordSet &query, int category, const QList<qint64> &ids);

    struct Result {
        QString savedPath;
        int rows = 0;
        bool shown = false; // false without a display: tell the user savedPath
    };
    // The whole list: template, filling, saving under the category's name in
    // `folder` (the work folder when empty, replacing an older file), and,
    // with `show`, leaving it open for the user.
    static Result make(office::OfficeSession &session, db::RecordSet &query, const QString &categorySetting,
                       const QList<qint64> &ids, const QString &folder = QString(), bool show = true);
};

} // namespace ovra::printing
