#pragma once
#include "TBasePage.h"

#include <QPointer>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class DBGrid;
}

namespace ovra::office {
class OfficeSession;
}

namespace ovra::printing {

class PaperKind;
class PdfPreviewDialog;

// 打印提名书: pick a candidate, then make each paper of its nomination
// document (saved in the work folder and shown in the office), all of them
// in the document's order, or the whole document as one PDF, also shown in
// the program.
class TPagePrintOne : public shell::TBasePage {
    Q_OBJECT
public:
    TPagePrintOne(QWidget *owner, int tag);
    ~TPagePrintOne() override;

    void DBGrid1CellClick();
    void btnPrintCoverClick();
    void btnPrintInfoClick();
    void btnPrintVouchClick();
    void btnPrintAcadClick();
    void btnDepSelectClick();
    void btnPrintSelectClick();
    void btnPrintAllClick();
    void btnPrintPdfClick();
    void btnPreviewClick();
    // one PDF for each candidate marked in the grid, into a folder the user chooses
    void btnBatchPdfClick();

    db::RecordSet *candidates() const { return QueryCandList; }
    widgets::DBGrid *grid() const { return DBGrid1; }
    QGroupBox *buttonBox() const { return dxLayoutControl1Group2; }
    QPushButton *button(const QString &objectName) const;
    QPushButton *batchPdfButton() const { return btnBatchPdf; }
    // the candidate the heading names, whom every print takes; 0 before one is chosen
    qint64 chosenId() const { return m_chosenId; }
    // the last preview while it is open
    PdfPreviewDialog *previewDialog() const;

private:
    void printPaper(PaperKind kind);
    // asks before a paper with declarations nobody made is printed
    bool declarationsAccepted();
    qint64 currentId() const;

    db::RecordSet *QueryCandList;
    widgets::DBGrid *DBGrid1;
    QGroupBox *dxLayoutControl1Group2;
    QPushButton *btnPrintCover;
    QPushButton *btnPrintAcad;
    QPushButton *btnPrintInfo;
    QPushButton *btnDepSelect;
    QPushButton *btnPrintVouch;
    QPushButton *btnPrintSelect;
    QPushButton *btnPrintAll;
    QPushButton *btnPrintPdf;
    QPushButton *btnPreview;
    QPushButton *btnBatchPdf;
    QLabel *LabelNote;
    qint64 m_chosenId = 0;
    QString m_chosenName;
    int m_chosenChannel = 0;
    // previews and batches get an office of their own: cancelling a preview
    // ends that office without touching the documents the user has open in
    // the shared one; a batch keeps it warm for the next
    std::unique_ptr<office::OfficeSession> m_previewOffice;
    QPointer<PdfPreviewDialog> m_preview;
};

} // namespace ovra::printing
