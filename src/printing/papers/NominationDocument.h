#pragma once
#include "CandidatePaper.h"
#include "DocumentPrint.h"
#include "PaperKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ovra::office {
class OfficeSession;
}

namespace ovra::printing {

// All papers of one candidate's nomination document, in its order.
class NominationDocument {
public:
    struct PaperOutcome {
        PaperKind kind;
        QString errorCaption;
        DocumentPrintResult result;
        QString note; // for the user, after a successful paper
    };
    struct PdfOutcome {
        bool ok = false;
        QString path;         // when ok
        QString errorCaption; // when not: the failing paper's caption
        QString errorText;
        QStringList notes;
    };

    // `nominatingUnit` reads the setting 是否提名单位 as an integer; it is
    // asked only for the channels whose papers depend on it.
    NominationDocument(office::OfficeSession &session, db::RecordSet &query, qint64 candidateId,
                       std::function<int()> nominatingUnit);

    QList<PaperKind> papers() const;
    // Each paper through the document print sequence, saved in `folder` (the
    // work folder when empty) and shown; stops at the first paper that fails.
    QList<PaperOutcome> printEach(const QString &folder = QString());
    // One PDF "<姓名>的提名书.pdf" in `folder` holding every paper in order,
    // made by the office's own export from the papers filled in our code and
    // bound into one document. Written under a temporary name, on disk
    // before it is renamed; an older file of that name is replaced.
    PdfOutcome writePdf(const QString &folder);
    // Told before each step of writePdf: what is being done, the steps done and all steps.
    using Progress = std::function<void(const QString &step, int done, int total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    static QString pdfBaseName(const QString &candidateName);
    static QString pdfErrorCaption();

private:
    office::OfficeSession &m_session;
    db::RecordSet &m_query;
    qint64 m_id;
    std::function<int()> m_nominatingUnit;
    Progress m_progress;
};

} // namespace ovra::printing
