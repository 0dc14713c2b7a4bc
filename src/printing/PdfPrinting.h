#pragma once
#include <QString>

class QPdfDocument;
class QPrinter;

namespace ovra::printing {

// Sends the pages of a PDF to a printer: each page drawn as a picture of at
// most 300 dots per inch (more gains nothing on paper and costs memory),
// scaled into the printable area with its proportions kept.
class PdfPrinting {
public:
    // The printer's page range (from/to, counted from 1; 0 means every page).
    // False with the reason in `why` when nothing could be printed.
    static bool print(QPdfDocument &document, QPrinter &printer, QString *why);
};

} // namespace ovra::printing
