#pragma once
#include <QByteArray>
#include <QDialog>

class QBuffer;
class QComboBox;
class QLabel;
class QListWidget;
class QPdfDocument;
class QPdfView;
class QPushButton;

namespace ovra::printing {

// A PDF shown in the program as its maker laid it out: the pages one under
// the other with a list of small pictures of them beside, zoom, 打印… through
// the print dialog and 另存为… a file of the user's choice.
class PdfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `pdf` is the document itself, kept in memory, so the file it came from
    // may go; 另存为… offers `saveName` in the work folder.
    PdfPreviewDialog(const QByteArray &pdf, const QString &title, const QString &saveName, QWidget *parent = nullptr);
    ~PdfPreviewDialog() override;

    QPdfDocument *document() const { return m_document; }
    QPdfView *view() const { return m_view; }
    QListWidget *pageList() const { return m_pages; }
    QComboBox *zoomBox() const { return m_zoom; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *saveButton() const { return m_save; }

    void showPage(int page); // counted from 0
    void zoomIn();
    void zoomOut();
    void print();
    // asks for a file name; the file is written whole or not at all
    void saveAs();

private:
    void fillPageList();
    void applyZoom(int index);
    void pageShown(int page);

    QByteArray m_bytes;
    QBuffer *m_buffer;
    QPdfDocument *m_document;
    QPdfView *m_view;
    QListWidget *m_pages;
    QComboBox *m_zoom;
    QLabel *m_pageLabel;
    QPushButton *m_print;
    QPushButton *m_save;
    QString m_saveName;
};

} // namespace ovra::printing
