#pragma once
// Fills a batch of placeholders, or puts a text after a bookmark, inside the
// office in one call, by Basic routines it installs in the office's own macros. Included only inside this folder.
#include "UnoSupport.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QList>
#include <QPair>
#include <QString>

namespace ovra::office {

class BasicFiller {
public:
    // Without a context, or while OVRA_OFFICE_NO_BASIC=1, it never runs.
    explicit BasicFiller(uno::Reference<com::sun::star::uno::XComponentContext> remote);

    // Replaces every mark found as "$group$field$" whose text, lower-cased,
    // is a key of `byMark` (keys lower-case, values with office line ends).
    // False, with the document untouched, when the office cannot run the
    // routine: the caller then replaces mark by mark.
    bool replace(const uno::Reference<com::sun::star::frame::XModel> &document,
                 const QList<QPair<QString, QString>> &byMark);

    // Puts `text` (office line ends) at the end of the bookmark and widens the
    // bookmark over it, in one call; false, untouched, as above.
    bool insertAfterBookmark(const uno::Reference<com::sun::star::frame::XModel> &document, const QString &bookmark,
                             const QString &text);

private:
    bool install();
    bool usable();
    // the routine's answer; its error text becomes OfficeError
    static uno::Any run(const uno::Reference<com::sun::star::script::provider::XScript> &routine,
                        const uno::Sequence<uno::Any> &arguments);

    uno::Reference<com::sun::star::uno::XComponentContext> m_remote;
    uno::Reference<com::sun::star::script::provider::XScript> m_replace;
    uno::Reference<com::sun::star::script::provider::XScript> m_insert;
    bool m_unavailable = false;
    QString m_failure;
};

} // namespace ovra::office
