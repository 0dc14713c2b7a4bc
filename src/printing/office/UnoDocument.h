#pragma once
// What the text document and the workbook share: the model, its frame, show and close.
#include "UnoSupport.h"

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>

namespace ovra::office {

class UnoDocument {
public:
    // `desktop` gives a document loaded without a view its window when it
    // first needs one (see ensureView).
    UnoDocument(uno::Reference<com::sun::star::frame::XModel> model, bool headless, OfficeWatchdog *watchdog,
                uno::Reference<com::sun::star::frame::XComponentLoader> desktop = nullptr)
        : m_model(std::move(model)), m_headless(headless), m_watchdog(watchdog), m_desktop(std::move(desktop))
    {
    }

    const uno::Reference<com::sun::star::frame::XModel> &model() const { return m_model; }
    // The session's watchdog, which every call into the document runs under.
    OfficeWatchdog *watchdog() const { return m_watchdog; }

    // Stores under `path` with the filter; with `takeLocation` the document
    // then lives there (Save As). Another document of the office open under
    // that name is closed first when unmodified; a modified one stops the
    // store with openElsewhereMessage. An older file is replaced only by the
    // complete new one (temporary name, then rename); a document that
    // replaced a file is the saved file loaded again, so do not replace a
    // file under a watched document.
    void store(const QString &path, const char *filter, bool takeLocation);
    // A document loaded without a view gets its (hidden) window and with it
    // its layout: before it is stored, shown or asked for its view.
    void ensureView();
    static QString openElsewhereMessage(const QString &path);
    void storeInPlace();
    bool showWindow();
    void closeUnsaved();

private:
    void releaseName(const QString &path);
    void reopenAt(const QString &path);

    uno::Reference<com::sun::star::frame::XModel> m_model;
    bool m_headless;
    OfficeWatchdog *m_watchdog;
    uno::Reference<com::sun::star::frame::XComponentLoader> m_desktop;
};

} // namespace ovra::office
