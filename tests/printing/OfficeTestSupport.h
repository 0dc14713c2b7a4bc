#pragma once
#include "OfficeSession.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace ovra::test {

// The one office process of the test program, started headless on first use.
class OfficeEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
    static office::OfficeSession &session();
};

// Writes a flat ODF text document (the office reads it whatever the file's
// extension); `body` is the content of <office:text>, `header` that of the
// page header (none when empty).
void writeFlatText(const QString &path, const QString &body, const QString &header = {});

// Runs the event loop until `done` holds or `msecs` passed; returns `done()`.
bool waitUntil(const std::function<bool()> &done, int msecs = 10000);

// The text of a PDF file as poppler reads it.
QString pdfText(const QString &path);
// The names of the fonts embedded in a PDF file, without the subset prefix, as
// pdffonts lists them.
QStringList pdfFonts(const QString &path);

} // namespace ovra::test
