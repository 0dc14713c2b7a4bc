/*
 * Implements TextDocument by holding a UnoDocument for storing, showing and closing and adding the
 * text operations on its model. Its address is the key in the shared watch registry.
 */
#pragma once
// The word-processor document on UNO. Included only inside this folder.
#include "TextDocument.h"
#include "UnoDocument.h"

#include <memory>

namespace ovra::office {

class WatchRegistry;

class UnoTextDocument : public TextDocument {
public:
    UnoTextDocument(uno::Reference<com::sun::star::frame::XModel> model, bool headless, OfficeWatchdog *watchdog,
                    std::shared_ptr<WatchRegistry> watches,
                    uno::Reference<com::sun::star::frame::XComponentLoader> desktop = nullptr);
    ~UnoTextDocument() override;

    // Refers to m_doc's own member, which a saveAs over an existing file exchanges; ask again
    // after saving and keep no copy across it.
    const uno::Reference<com::sun::star::frame::XModel> &model() const { return m_doc.model(); }

    void insertDocumentAtBookmark(const QString &bookmark, const QString &path) override;
    void gotoStart() override;
    void applyStandardFormatting() override;
    TextStatistics statistics() override;
    void appendEmptyLine() override;
    void undo() override;
    QString plainText() override;
    TextFormatAt formatAt(const QString &text) override;
    void saveAs(const QString &path, TextFormat format) override;
    void save() override;
    bool show() override;
    void close() override;

private:
    UnoDocument m_doc;
    // Must not be null: the destructor uses it unchecked.
    std::shared_ptr<WatchRegistry> m_watches;
};

} // namespace ovra::office
