#pragma once
#include "FillPlan.h"
#include "TextDocument.h"

#include <stdexcept>

namespace ovra::printing {

// Takes what a paper asks of its document down as a FillPlan, without an
// office. What a plan cannot hold (a replacement of plain text, reading the
// document) throws Unsupported: such a paper is filled by the office.
class FillPlanRecorder : public office::TextDocument {
public:
    struct Unsupported : std::runtime_error {
        Unsupported() : std::runtime_error("not a fill plan") {}
    };

    const FillPlan &plan() const { return m_plan; }

    void replaceAll(const QString &find, const QString &replaceWith, bool matchCase = false) override;
    void replaceFirst(const QString &, const QString &, bool) override { throw Unsupported(); }
    void replacePlaceholders(const QList<QPair<QString, QString>> &values) override;
    void insertAfterBookmark(const QString &bookmark, const QString &text) override;
    bool hasBookmark(const QString &) override { throw Unsupported(); }
    void deleteTableRowsAtBookmark(const QString &bookmark, int rows) override;
    void insertDocumentAtBookmark(const QString &bookmark, const QString &path) override;
    void gotoStart() override {}
    void applyStandardFormatting() override { throw Unsupported(); }
    office::TextStatistics statistics() override { throw Unsupported(); }
    void appendEmptyLine() override { throw Unsupported(); }
    void undo() override { throw Unsupported(); }
    QString plainText() override { throw Unsupported(); }
    void saveAs(const QString &, office::TextFormat) override { throw Unsupported(); }
    void save() override { throw Unsupported(); }
    bool show() override { return false; }
    void close() override {}

private:
    FillPlan m_plan;
};

} // namespace ovra::printing
