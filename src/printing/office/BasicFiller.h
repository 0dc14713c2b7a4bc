#pragma once
// Fills a batch of placeholders inside the office, in one call, by a Basic
// routine it installs in the office's own macros. Included only inside this folder.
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

private:
    uno::Reference<com::sun::star::script::provider::XScript> script();

    uno::Reference<com::sun::star::uno::XComponentContext> m_remote;
    uno::Reference<com::sun::star::script::provider::XScript> m_script;
    bool m_unavailable = false;
    QString m_failure;
};

} // namespace ovra::office
