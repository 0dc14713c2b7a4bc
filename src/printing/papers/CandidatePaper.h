#pragma once
#include "DocumentPrint.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// One paper of a candidate's nomination document: its description (which
// template, the output name, the caption of its error box) and its plan,
// what the template is filled with. The
// candidate is read afresh from the database; its ID is always bound. The
// statements run on the given record set (the pages pass QueryTemp).
class CandidatePaper {
public:
    // Reads the candidate's name and channel; throws when there is no such candidate.
    CandidatePaper(db::RecordSet &query, qint64 candidateId);
    virtual ~CandidatePaper() = default;
    CandidatePaper(const CandidatePaper &) = delete;
    CandidatePaper &operator=(const CandidatePaper &) = delete;

    virtual QString templateName() const = 0;
    virtual QString outputBaseName() const = 0;
    virtual QString errorCaption() const = 0;

    // The job for DocumentPrint::run; it refers to this paper, which must outlive the run.
    DocumentPrintJob job(const QString &outputFolder = QString());
    // What the template gets, read afresh from the database. Throws.
    FillPlan plan();
    // What the user should be told after a successful print; empty when nothing.
    const QString &note() const { return m_note; }

    qint64 candidateId() const { return m_id; }
    const QString &candidateName() const { return m_name; }
    int channel() const { return m_channel; }

protected:
    virtual void fill(FillPlan &plan) = 0;

    // The first row of a statement over the candidate (column name → value);
    // empty when there is none.
    QVariantMap firstRow(const QString &sql);
    QList<QVariantMap> allRows(const QString &sql);
    // The query the statements run on, and the candidate's ID to bind to each.
    db::RecordSet &query() { return m_query; }
    QVariantMap idParam() const;
    static QString text(const QVariantMap &row, const char *column);
    void setNote(const QString &note) { m_note = note; }

private:
    db::RecordSet &m_query;
    qint64 m_id;
    QString m_name;
    int m_channel = 0;
    QString m_note;
};

} // namespace ovra::printing
