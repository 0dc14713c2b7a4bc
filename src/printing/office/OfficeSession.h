#pragma once
#include "OfficeOptions.h"
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace ovra::office {

class TextDocument;
class Spreadsheet;

// What the office reports about a document the user edits himself.
struct DocumentWatch {
    // Runs on the office's own thread when the document is about to close. It
    // may call the document (the connection allows that) but must not touch
    // widgets or wait for the GUI thread. Returning true keeps the document open.
    std::function<bool()> beforeClose;
    // Run on the GUI thread (queued to `context`) after the document closed.
    std::function<void()> closed;
    // Run on the GUI thread (queued to `context`) when the office process has
    // ended: quit by the user, or gone.
    std::function<void()> officeQuit;
};

// One private office process (LibreOffice through UNO) and its connection:
// a prepared profile of its own, a unique pipe, its own process group.
// Every call into it runs under a watchdog (OfficeWatchdog).
// Without a display it runs headless; documents are still made and saved.
class OfficeSession {
public:
    // `profileName` names the private profile folder; two sessions that run
    // at once need different names.
    explicit OfficeSession(const QString &profileName = QStringLiteral("print"), OfficeOptions options = {});
    // Ends the office process unless a document was shown to the user and is
    // still open: then the process is left running for the user.
    ~OfficeSession();
    OfficeSession(const OfficeSession &) = delete;
    OfficeSession &operator=(const OfficeSession &) = delete;

    // The session every print of this process shares; started on first use.
    static OfficeSession &shared();
    // Ends the shared session (at program end), as the destructor does. Only
    // this ends it: nothing runs at static destruction.
    static void shutdownShared();

    // Starts the process and connects (no-op when connected). Throws OfficeError.
    void start();
    bool isRunning() const;
    // Whether documents can be shown in a window (a display is reachable).
    bool hasDisplay() const;
    // Whether the office shows a document window to the user now.
    bool showsDocuments();
    // The time an office call may take before the office is ended as hung
    // (the call then fails with "办公软件没有响应，已结束。请重新打印。" and
    // the next call starts a fresh office). Starting takes a minute more.
    void setCallLimit(std::chrono::milliseconds limit);
    // The process id of the office's launcher (the office's process group), or -1.
    qint64 processId() const;
    // The process id of soffice.bin, the office itself, or -1.
    qint64 officeProcessId() const;

    // Opens a document file hidden. With asTemplate the file is opened as a new
    // untitled document made from it (any extension, the content decides).
    std::unique_ptr<TextDocument> openText(const QString &path, bool asTemplate = true);
    // A flat ODF work file of ours, opened as a template without a window: the
    // office lays it out once, when it is first saved, shown or asked for its
    // pages, so documents pasted before that cost no layout of their own.
    std::unique_ptr<TextDocument> openWorkText(const QString &flatOdfPath);
    // A new workbook made from the template file; an empty path gives an empty workbook.
    std::unique_ptr<Spreadsheet> openSpreadsheet(const QString &templatePath);

    // Reports the document's events to `context`'s thread until unwatch() or
    // until `context` is destroyed.
    void watch(TextDocument &document, QObject *context, DocumentWatch callbacks);
    void unwatch(TextDocument &document);

    // Closes every document without saving and ends the process ("Quit 0").
    void quitWithoutSaving();

    // Ends the office at once, from any thread: the call in progress fails,
    // and no office starts again until resetAbort(), so work on another
    // thread stops at its next call. The user's documents of this session
    // are lost: meant for a session that shows none.
    void abort();
    void resetAbort();
    static QString abortedMessage();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ovra::office
