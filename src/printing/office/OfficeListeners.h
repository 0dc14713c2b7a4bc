#pragma once
// The listeners the office calls back. Included only inside this folder.
#include "UnoSupport.h"
#include "WatchRegistry.h"

#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>

#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/util/XCloseListener.hpp>

namespace ovra::office {

// A watched document: closing it asks the watcher (a veto keeps it open), and
// its end is reported once.
class DocumentListener
    : public cppu::WeakImplHelper2<com::sun::star::util::XCloseListener, com::sun::star::document::XDocumentEventListener> {
public:
    explicit DocumentListener(std::shared_ptr<WatchEntry> entry) : m_entry(std::move(entry)) {}

    void SAL_CALL queryClosing(const com::sun::star::lang::EventObject &source, sal_Bool getsOwnership) override;
    void SAL_CALL notifyClosing(const com::sun::star::lang::EventObject &source) override;
    void SAL_CALL documentEventOccured(const com::sun::star::document::DocumentEvent &event) override;
    void SAL_CALL disposing(const com::sun::star::lang::EventObject &source) override;

private:
    std::shared_ptr<WatchEntry> m_entry;
};

// The office quit (terminated) or the connection to it broke.
// Listens to the bridge too, as the event listener it derives from.
class OfficeEndListener : public cppu::WeakImplHelper1<com::sun::star::frame::XTerminateListener> {
public:
    explicit OfficeEndListener(std::shared_ptr<WatchRegistry> registry) : m_registry(std::move(registry)) {}

    void SAL_CALL queryTermination(const com::sun::star::lang::EventObject &source) override;
    void SAL_CALL notifyTermination(const com::sun::star::lang::EventObject &source) override;
    // the bridge is disposed: the process ended or the pipe broke
    void SAL_CALL disposing(const com::sun::star::lang::EventObject &source) override;

private:
    std::shared_ptr<WatchRegistry> m_registry;
};

} // namespace ovra::office
