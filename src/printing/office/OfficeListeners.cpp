/*
 * Passes the office's callbacks on to shared watch objects: a document's closing to its entry,
 * which may veto it, and the office's end to the registry.
 */
#include "OfficeListeners.h"

#include <com/sun/star/util/CloseVetoException.hpp>

namespace ovra::office {

namespace css = com::sun::star;

void DocumentListener::queryClosing(const css::lang::EventObject &, sal_Bool)
{
    // Throwing is how a close listener refuses; a plain return lets the close go on.
    if (m_entry->vetoClose())
        throw css::util::CloseVetoException(uno::toOU(QStringLiteral("文档仍在编辑，暂不能关闭。")),
                                            static_cast<cppu::OWeakObject *>(this));
}

void DocumentListener::notifyClosing(const css::lang::EventObject &)
{
    m_entry->postClosed();
}

void DocumentListener::documentEventOccured(const css::document::DocumentEvent &event)
{
    // notifyClosing posts too, so one document can reach postClosed more than once.
    if (event.EventName == "OnUnload")
        m_entry->postClosed();
}

void DocumentListener::disposing(const css::lang::EventObject &) {}

// Returning without a veto exception lets the office quit.
void OfficeEndListener::queryTermination(const css::lang::EventObject &) {}

void OfficeEndListener::notifyTermination(const css::lang::EventObject &)
{
    m_registry->officeGone();
}

void OfficeEndListener::disposing(const css::lang::EventObject &)
{
    m_registry->officeGone();
}

} // namespace ovra::office
