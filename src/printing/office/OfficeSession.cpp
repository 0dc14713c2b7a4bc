/*
 * Runs one private office process per session and drives it over a UNO bridge. The open functions
 * check the path, call start(), load a component under the watchdog and hand it out wrapped as a
 * TextDocument or Spreadsheet. start() spawns the process on a fresh pipe name, connects and keeps
 * the remote desktop in Impl; when isRunning() is false, the next start() replaces the process.
 * The registry's office-gone state and the watchdog's fired state both feed that answer, so
 * start() resets them before connecting. Teardown goes the other way: close documents, ask the
 * desktop to terminate, drop the bridge, then wait for or kill the process.
 */
#include "OfficeSession.h"

#include "OfficeListeners.h"
#include "OfficeLockFiles.h"
#include "OfficeProcess.h"
#include "UnoSpreadsheet.h"
#include "UnoTextDocument.h"

#include <cppuhelper/bootstrap.hxx>

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/bridge/XBridgeFactory2.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/connection/XConnector.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <map>
#include <utility>
#include <unistd.h>

namespace ovra::office {

using namespace uno;
namespace css = com::sun::star;

namespace {

// Used twice: as the bound of the polling loop in connect(), and in start() as an addition to the
// watchdog's limit. With the default limit of 60000 ms the watchdog waits 120000 ms, so the loop
// normally gives up first, with the message that names the log file.
constexpr int kConnectTimeoutMs = 60000;
// How long endProcess() lets the office leave by itself after terminate() before it is killed.
constexpr int kTerminateWaitMs = 5000;

// Gives failed starts a common beginning; the abort and hang messages are thrown without it.
QString startFailure(const QString &reason)
{
    return QStringLiteral("无法启动办公软件：") + reason;
}

// The local UNO runtime, bootstrapped once per process and kept to its end.
Reference<css::uno::XComponentContext> localContext()
{
    // A pointer that is never deleted, so no static destructor releases the context after the UNO
    // runtime has gone. The failure text is kept as well: once bootstrapping has failed with a
    // message it is not tried again, and later calls throw the same reason.
    static Reference<css::uno::XComponentContext> *context = nullptr;
    static QString failure;
    if (!context && failure.isEmpty()) {
        // makes the local type manager know the office's types, not only the runtime's
        qputenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" OVRA_LO_PROGRAM_DIR "/fundamentalrc");
        try {
            context = new Reference<css::uno::XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
        } catch (const cppu::BootstrapException &e) {
            failure = toQ(e.getMessage());
        } catch (const css::uno::Exception &e) {
            failure = caughtMessage(e);
        }
    }
    if (!context)
        throw OfficeError(startFailure(failure));
    return *context;
}

// A display named but not there (a closed X server, a forwarding that has
// gone) would make the office draw into nothing while we take it for shown.
bool x11Reachable(QString display)
{
    // Cutting four characters keeps the colon: "unix:0.0" becomes ":0.0" and passes the local test
    // below.
    if (display.startsWith(QLatin1String("unix:")))
        display = display.mid(4);
    if (!display.startsWith(QLatin1Char(':')))
        return true; // a display on another host: taken on trust
    // The screen number is not part of the socket's name: ":10.0" loses its colon, keeps "10" from
    // before the dot and gives /tmp/.X11-unix/X10.
    const QByteArray socketPath = "/tmp/.X11-unix/X" + display.mid(1).section(QLatin1Char('.'), 0, 0).toLatin1();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Equality is refused too, as the path needs room for its terminating zero, which the zeroed
    // struct supplies.
    if (size_t(socketPath.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A real connection is tried because a socket file can outlast its server; with nobody
    // listening the connect is refused and the display counts as absent.
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return reached;
}

// Follows the Wayland rule for display names: an absolute path is taken as it is, another name
// lies below XDG_RUNTIME_DIR, so "wayland-0" with /run/user/1000 gives /run/user/1000/wayland-0.
// It looks for the file and makes no connection, unlike x11Reachable().
bool waylandReachable(const QString &display)
{
    const QString path = display.startsWith(QLatin1Char('/'))
                             ? display
                             : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + display;
    return QFileInfo::exists(path);
}

bool headlessWanted(const OfficeOptions &options)
{
    // the variable lets a test harness keep every office of a run off the screen
    if (options.headless || qEnvironmentVariable("OVRA_OFFICE_HEADLESS") == QLatin1String("1"))
        return true;
    // a program drawing its own windows off the screen shows nobody the office's either
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Compared by prefix because Qt allows options after the platform name, separated by a colon.
    if (platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal")))
        return true;
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // Headless when neither display answers. An X11 name that leads nowhere still leaves Wayland
    // its chance, and an empty name is skipped without a probe.
    return !(!x11.isEmpty() && x11Reachable(x11)) && !(!wayland.isEmpty() && waylandReachable(wayland));
}

// A write to the office's pipe after it died must fail as an error, not end us.
void ignoreBrokenPipes()
{
    // The signal's disposition belongs to the whole process, so it is changed only while it is
    // still the default; a handler installed elsewhere in the program stays.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

// Gives null for a null frame, a frame without a controller or a controller without a model, so
// documents() can skip frames that hold no document.
Reference<css::frame::XModel> modelOf(const Reference<css::frame::XFrame> &frame)
{
    Reference<css::frame::XController> controller = frame.is() ? frame->getController() : nullptr;
    return controller.is() ? controller->getModel() : nullptr;
}

// Null when the model has no current controller; watch() and unwatch() then deal with the model
// alone.
Reference<css::util::XCloseable> frameOf(const Reference<css::frame::XModel> &model)
{
    Reference<css::frame::XController> controller = model->getCurrentController();
    return controller.is() ? Reference<css::util::XCloseable>(controller->getFrame(), UNO_QUERY) : nullptr;
}

// A document without a controller counts as not visible. The calls cross the bridge and may throw,
// so the callers catch UNO exceptions.
bool windowVisible(const Reference<css::frame::XModel> &model)
{
    Reference<css::frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        return false;
    Reference<css::awt::XWindow2> window(controller->getFrame()->getContainerWindow(), UNO_QUERY);
    return window.is() && window->isVisible();
}

// Ended only by shutdownShared: never at static destruction, when the UNO
// runtime may be gone (a headless office then ends through its watcher).
OfficeSession *g_shared = nullptr;

} // namespace

struct OfficeSession::Impl {
    QString profileName;
    // Decided once in the constructor; a display that appears or goes later does not change it.
    bool headless = false;
    std::unique_ptr<OfficeProcess> process;
    // the office's process group, read by the watchdog's thread
    std::atomic<pid_t> group{-1};
    // Set by abort() from any thread and kept until resetAbort(). start() reads it at its
    // beginning and again once the process group is known.
    std::atomic<bool> aborted{false};
    // Declared after `group` and therefore destroyed before it, so the callback finds the atomic
    // for as long as the watchdog exists.
    std::unique_ptr<OfficeWatchdog> watchdog = std::make_unique<OfficeWatchdog>([this] {
        // A negative pid addresses a whole process group. The test for g > 0 matters: -1 would be
        // negated to pid 1, and 0 would signal our own group.
        const pid_t g = group.load();
        if (g > 0)
            ::kill(-g, SIGKILL);
    });
    // Shared ownership, because the registry is also handed to the OfficeEndListener and to the
    // UnoTextDocuments.
    std::shared_ptr<WatchRegistry> watches = std::make_shared<WatchRegistry>();
    Reference<css::uno::XComponentContext> remote;
    Reference<css::frame::XDesktop2> desktop;
    Reference<css::bridge::XBridge> bridge;
    // Keyed by the document's address, which serves for lookup and is not dereferenced. The
    // reference is kept because unwatch() must pass the same listener object to the remove calls.
    std::map<const void *, Reference<DocumentListener>> listeners;

    // The desktop reference stays set after the office has died, until dropConnection() clears it,
    // so it proves nothing without the registry's answer.
    bool connected() const { return desktop.is() && !watches->isOfficeGone(); }
    void connect(const QString &pipeName);
    void dropConnection();
    std::vector<Reference<css::frame::XModel>> documents();
    void closeDocuments(bool onlyHidden);
    void endProcess();
    template <class Interface> Reference<Interface> load(const OUString &url, bool asTemplate, const QString &path);
    Reference<css::frame::XModel> loadWithoutView(const QString &path);
};

// Polls until the new office listens on its pipe, then builds bridge, context and desktop in that
// order, each from the one before. On an error it may leave some of them set; start() clears them
// with dropConnection().
void OfficeSession::Impl::connect(const QString &pipeName)
{
    Reference<css::uno::XComponentContext> local = localContext();
    const OUString description = toOU(QStringLiteral("pipe,name=") + pipeName);
    QElapsedTimer timer;
    timer.start();
    Reference<css::connection::XConnection> connection;
    while (!connection.is()) {
        try {
            // NoConnectException is the expected answer while the office is still starting and
            // leads to another try. Other UNO exceptions leave the loop and end the start.
            connection = css::connection::Connector::create(local)->connect(description);
            break;
        } catch (const css::connection::NoConnectException &) {
            // not listening yet
        }
        // Asked after each failed try, so an office that exits early is reported at once with its
        // exit reason instead of after the full minute.
        if (!process->isAlive())
            throw OfficeError(startFailure(process->exitReason()));
        if (timer.elapsed() > kConnectTimeoutMs) {
            process->kill();
            throw OfficeError(startFailure(QStringLiteral("等待办公软件响应超时，详见“%1”。").arg(process->logPath())));
        }
        // Bounds the polling to about 3000 tries in the 60000 ms allowed.
        QThread::msleep(20);
    }
    // The empty name makes an unnamed bridge, and the null instance provider means we offer the
    // office no initial object of our own. "urp" is UNO's remote protocol.
    bridge = css::bridge::BridgeFactory::create(local)->createBridge(OUString(), "urp", connection, nullptr);
    remote.set(bridge->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
    desktop = css::frame::Desktop::create(remote);
    Reference<OfficeEndListener> end(new OfficeEndListener(watches));
    // One listener is registered in two places: the bridge is disposed when the connection breaks,
    // which covers a crash, while the desktop's terminate event covers an orderly quit.
    Reference<css::lang::XComponent>(bridge, UNO_QUERY_THROW)->addEventListener(
        Reference<css::lang::XEventListener>(static_cast<css::frame::XTerminateListener *>(end.get())));
    desktop->addTerminateListener(end.get());
}

// Releases our references to remote objects before the bridge under them is disposed. May be
// called with nothing connected, as start() does before a first start.
void OfficeSession::Impl::dropConnection()
{
    listeners.clear();
    desktop.clear();
    remote.clear();
    if (bridge.is()) {
        Reference<css::lang::XComponent> component(bridge, UNO_QUERY);
        // `component` keeps the bridge alive for dispose(), while the member is already empty
        // whatever dispose() does.
        bridge.clear();
        try {
            if (component.is())
                component->dispose();
        } catch (const css::uno::Exception &) {
            // gone already
        }
    }
}

// Returns a copied list, since closing a document removes its frame and would shift the indexes
// under a running loop. A model that has no frame on the desktop is not found here.
std::vector<Reference<css::frame::XModel>> OfficeSession::Impl::documents()
{
    std::vector<Reference<css::frame::XModel>> result;
    if (!desktop.is())
        return result;
    Reference<css::container::XIndexAccess> frames(desktop->getFrames(), UNO_QUERY_THROW);
    // If a frame closes between getCount() and getByIndex(), the index may be out of range and the
    // call throws; the exception passes to the caller.
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        Reference<css::frame::XModel> model = modelOf(Reference<css::frame::XFrame>(frames->getByIndex(i), UNO_QUERY));
        if (model.is())
            result.push_back(model);
    }
    return result;
}

// A failure on one document does not keep the others from being closed. documents() itself runs
// outside the inner try, so callers must still catch UNO exceptions.
void OfficeSession::Impl::closeDocuments(bool onlyHidden)
{
    for (const auto &model : documents()) {
        try {
            if (onlyHidden && windowVisible(model))
                continue;
            // The changes are given up on purpose: with the flag cleared the office no longer
            // counts the document as unsaved.
            Reference<css::util::XModifiable> modifiable(model, UNO_QUERY);
            if (modifiable.is())
                modifiable->setModified(false);
            // Passing true hands ownership to whoever vetoes, who must then close the document
            // later.
            Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
        } catch (const css::uno::Exception &) {
            // a veto or a document closing by itself: the process end follows
        }
    }
}

void OfficeSession::Impl::endProcess()
{
    if (desktop.is() && !watches->isOfficeGone()) {
        try {
            // The result is not used: a refused request and a lost connection both end in the wait
            // below, and in kill() when the time is up.
            desktop->terminate();
        } catch (const css::uno::Exception &) {
            // the connection ends while the call returns
        }
    }
    dropConnection();
    if (process && !process->waitForExit(kTerminateWaitMs))
        process->kill();
}

// `Interface` states the kind of document expected, and `path` serves only the error messages. The
// result is loaded in a new hidden frame, which exists until the document is closed.
template <class Interface>
Reference<Interface> OfficeSession::Impl::load(const OUString &url, bool asTemplate, const QString &path)
{
    Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
    const auto args = props({{"Hidden", Any(true)},
                             {"AsTemplate", Any(asTemplate)},
                             {"MacroExecutionMode", Any(sal_Int16(0))}, // never run macros of a file
                             {"UpdateDocMode", Any(sal_Int16(0))}});    // nor update its links
    // A loader may report failure with a null component instead of an exception, so both ways are
    // covered.
    Reference<css::lang::XComponent> component = loader->loadComponentFromURL(url, "_blank", 0, args);
    if (!component.is())
        throw OfficeError(QStringLiteral("无法打开文档“%1”。").arg(path));
    // Queried without throwing so that a mismatch can be cleaned up: a spreadsheet given to
    // openText() loads well but has no XTextDocument, and unless closed here it would stay open,
    // hidden, in the office.
    Reference<Interface> typed(component, UNO_QUERY);
    if (!typed.is()) {
        try {
            Reference<css::util::XCloseable>(component, UNO_QUERY_THROW)->close(true);
        } catch (const css::uno::Exception &) {
        }
        throw OfficeError(QStringLiteral("“%1”不是这一类文档。").arg(path));
    }
    return typed;
}

// Creates the text model directly as a service and loads into it, so no frame or controller is
// made. documents() therefore does not list it while it has no frame.
Reference<css::frame::XModel> OfficeSession::Impl::loadWithoutView(const QString &path)
{
    Reference<css::frame::XLoadable> loadable(
        remote->getServiceManager()->createInstanceWithContext("com.sun.star.text.TextDocument", remote), UNO_QUERY_THROW);
    try {
        // Naming the filter skips type detection, so the file has to be flat ODF text whatever its
        // extension says.
        loadable->load(props({{"URL", Any(fileUrl(path))},
                              {"FilterName", Any(OUString("OpenDocument Text Flat XML"))},
                              {"AsTemplate", Any(true)},
                              {"MacroExecutionMode", Any(sal_Int16(0))},
                              {"UpdateDocMode", Any(sal_Int16(0))}}));
    } catch (...) {
        // Has its own try so that a failing close cannot replace the load error, which is rethrown
        // below.
        try {
            Reference<css::util::XCloseable>(loadable, UNO_QUERY_THROW)->close(true);
        } catch (const css::uno::Exception &) {
        }
        throw;
    }
    return Reference<css::frame::XModel>(loadable, UNO_QUERY_THROW);
}

// Settles name and display mode but starts nothing; the process comes with the first start().
OfficeSession::OfficeSession(const QString &profileName, OfficeOptions options) : d(std::make_unique<Impl>())
{
    d->profileName = profileName;
    d->headless = headlessWanted(options);
}

OfficeSession::~OfficeSession()
{
    // No process object means start() never got as far as creating one, so there is nothing to
    // end.
    if (!d->process)
        return;
    // an office that does not answer is ended rather than holding us at exit
    OfficeWatchdog::Call call(d->watchdog.get());
    try {
        if (d->connected() && d->process->isAlive() && showsDocuments()) {
            // the user still works in the office: leave it running, without our hidden documents
            d->closeDocuments(true);
            // Closing the hidden documents needs the connection, so it comes before this; detach()
            // follows once nothing of ours is connected any more.
            d->dropConnection();
            d->process->detach();
            return;
        }
        if (d->connected())
            d->closeDocuments(false);
    } catch (const css::uno::Exception &) {
        // the office is gone or not answering: it ends below in any case
    } catch (const OfficeError &) {
    }
    // Reached after the exceptions above as well, so a failed close still ends the process.
    d->endProcess();
}

// Creates the session without starting an office. A call after shutdownShared() makes a new
// session.
OfficeSession &OfficeSession::shared()
{
    if (!g_shared)
        g_shared = new OfficeSession;
    return *g_shared;
}

void OfficeSession::shutdownShared()
{
    // The pointer is emptied before the destructor runs, and deleting null does nothing, so a
    // second call has no effect.
    delete std::exchange(g_shared, nullptr);
}

void OfficeSession::start()
{
    // Tested before isRunning(), so the open functions fail after an abort even if the killed
    // process still seems alive.
    if (d->aborted)
        throw OfficeError(abortedMessage());
    if (isRunning())
        return;
    // never started, or ended or broken since: a fresh process; until it
    // runs the watchdog has no group to end (the old number may be reused)
    d->group = -1;
    d->dropConnection();
    // A process that lives on without a usable connection is not reused; it is killed before its
    // successor is spawned.
    if (d->process && d->process->isAlive())
        d->process->kill();
    if (!d->process)
        d->process = std::make_unique<OfficeProcess>(d->profileName);
    // Both resets must come before connect(): its end listener reports into this registry, and a
    // watchdog still marked as fired would make isRunning() false for the new office.
    d->watches->reset();
    d->watchdog->rearm();
    ignoreBrokenPipes();
    // The random number is padded to eight hex digits, so process 1234 with profile "print" and
    // the value 0x2a gives ovra_1234_print_0000002a. It is drawn anew at each start, which keeps a
    // restart off the old pipe.
    const QString pipe = QStringLiteral("ovra_%1_%2_%3")
                             .arg(getpid())
                             .arg(d->profileName)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    try {
        d->process->spawn(pipe, d->headless);
    } catch (const OfficeError &e) {
        throw OfficeError(startFailure(e.message()));
    }
    // From here on the watchdog and abort() can reach the process. The group is stored before
    // `aborted` is read, while abort() sets `aborted` before it reads the group, so whichever
    // comes second sees the other and the office is ended.
    d->group = d->process->pid();
    // an abort that came before the group was known ends it here
    if (d->aborted) {
        d->process->kill();
        throw OfficeError(abortedMessage());
    }
    // the first start of a profile takes longer than any later call
    OfficeWatchdog::Call call(d->watchdog.get(), std::chrono::milliseconds(kConnectTimeoutMs) + d->watchdog->limit());
    try {
        d->connect(pipe);
        // the office answers: from now on its own process is the one watched
        d->process->findOffice();
        // The watchdog may have ended the office without any call here failing, so a quiet return
        // is checked too; the throw goes through the cleanup below.
        if (call.fired())
            throw OfficeError(OfficeWatchdog::hangMessage());
    } catch (const css::uno::Exception &e) {
        // Once the watchdog has fired, the UNO error is merely the result of the killed
        // connection, so the user is told of the hang instead.
        const QString reason = call.fired() ? OfficeWatchdog::hangMessage() : startFailure(caughtMessage(e));
        d->dropConnection();
        d->process->kill();
        throw OfficeError(reason);
    } catch (const OfficeError &) {
        d->dropConnection();
        d->process->kill();
        throw;
    }
}

bool OfficeSession::isRunning() const
{
    // The process is asked first, whatever else is known: an end it notices
    // is cleaned up after. Once the watchdog has ended the office it is gone,
    // even while the kernel is still tearing the killed process down.
    const bool alive = d->process && d->process->isAlive();
    return alive && !d->watchdog->fired() && d->connected();
}

bool OfficeSession::hasDisplay() const
{
    return !d->headless;
}

// A UNO error counts as "nothing shown"; in the destructor that means the office is ended and not
// left running.
bool OfficeSession::showsDocuments()
{
    if (d->headless || !isRunning())
        return false;
    OfficeWatchdog::Call call(d->watchdog.get());
    try {
        for (const auto &model : d->documents())
            if (windowVisible(model))
                return true;
    } catch (const css::uno::Exception &) {
    }
    return false;
}

// Also moves the limit for starting, which adds a minute: 10 seconds here allow 70 for a start.
void OfficeSession::setCallLimit(std::chrono::milliseconds limit)
{
    d->watchdog->setLimit(limit);
}

qint64 OfficeSession::officeProcessId() const
{
    return d->process ? qint64(d->process->officePid()) : -1;
}

qint64 OfficeSession::processId() const
{
    return d->process ? qint64(d->process->pid()) : -1;
}

std::unique_ptr<TextDocument> OfficeSession::openText(const QString &path, bool asTemplate)
{
    // Both checks come before start(), so a wrong path costs no office launch.
    if (path.isEmpty())
        throw OfficeError(QStringLiteral("无法打开文档：没有给出文件名。"));
    if (!QFileInfo::exists(path))
        throw OfficeError(QStringLiteral("文件“%1”不存在。").arg(path));
    start();
    if (!asTemplate)
        OfficeLockFiles::noteDocument(path); // held open under its own name
    auto model = guarded(d->watchdog.get(),
                         [&] { return d->load<css::text::XTextDocument>(fileUrl(path), asTemplate, path); });
    // The document gets a plain pointer to this session's watchdog, which is why it must be
    // destroyed before the session.
    return std::make_unique<UnoTextDocument>(Reference<css::frame::XModel>(model, UNO_QUERY_THROW), d->headless,
                                             d->watchdog.get(), d->watches);
}

std::unique_ptr<TextDocument> OfficeSession::openWorkText(const QString &flatOdfPath)
{
    // Covers an empty path too, since no file exists under it.
    if (!QFileInfo::exists(flatOdfPath))
        throw OfficeError(QStringLiteral("文件“%1”不存在。").arg(flatOdfPath));
    start();
    auto model = guarded(d->watchdog.get(), [&] { return d->loadWithoutView(flatOdfPath); });
    // Unlike in openText(), the desktop's loader is passed along, because this model has no frame
    // yet.
    return std::make_unique<UnoTextDocument>(model, d->headless, d->watchdog.get(), d->watches,
                                             Reference<css::frame::XComponentLoader>(d->desktop, UNO_QUERY_THROW));
}

std::unique_ptr<Spreadsheet> OfficeSession::openSpreadsheet(const QString &templatePath)
{
    // An empty path is valid here and asks for an empty workbook, so only a given name is checked.
    if (!templatePath.isEmpty() && !QFileInfo::exists(templatePath))
        throw OfficeError(QStringLiteral("文件“%1”不存在。").arg(templatePath));
    start();
    auto model = guarded(d->watchdog.get(), [&] {
        // The factory URL makes the office create a new Calc document; with no file behind it
        // there is nothing to treat as a template.
        if (templatePath.isEmpty())
            return d->load<css::sheet::XSpreadsheetDocument>("private:factory/scalc", false, templatePath);
        return d->load<css::sheet::XSpreadsheetDocument>(fileUrl(templatePath), true, templatePath);
    });
    return std::make_unique<UnoSpreadsheet>(Reference<css::frame::XModel>(model, UNO_QUERY_THROW), d->headless,
                                            d->watchdog.get());
}

void OfficeSession::watch(TextDocument &document, QObject *context, DocumentWatch callbacks)
{
    auto *unoDocument = dynamic_cast<UnoTextDocument *>(&document);
    if (!unoDocument)
        throw OfficeError(QStringLiteral("该文档不属于这个办公软件会话。"));
    // Watching a document again replaces the earlier watch, so its events are not delivered twice.
    unwatch(document);
    // The registry and the listener share this entry, which lets unwatch() stop it through the
    // registry without asking the office.
    auto entry = std::make_shared<WatchEntry>(context, std::move(callbacks));
    Reference<DocumentListener> listener(new DocumentListener(entry));
    guarded(d->watchdog.get(), [&] {
        const auto &model = unoDocument->model();
        Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->addCloseListener(listener.get());
        // the window's close button closes the frame first, without asking the model
        if (Reference<css::util::XCloseable> frame = frameOf(model); frame.is())
            frame->addCloseListener(listener.get());
        Reference<css::document::XDocumentEventBroadcaster>(model, UNO_QUERY_THROW)
            ->addDocumentEventListener(listener.get());
    });
    d->watches->add(&document, entry);
    d->listeners[&document] = listener;
}

void OfficeSession::unwatch(TextDocument &document)
{
    // Stopped first, before any call to the office, so the entry is dealt with even when removing
    // the listener fails.
    if (auto entry = d->watches->take(&document))
        entry->stop();
    auto it = d->listeners.find(&document);
    // Happens for a document that was never watched, and after dropConnection() has emptied the
    // map; no listener is left to remove.
    if (it == d->listeners.end())
        return;
    // This copy keeps the listener alive after its map entry is erased, as the remove calls below
    // need it.
    Reference<DocumentListener> listener = it->second;
    d->listeners.erase(it);
    auto *unoDocument = dynamic_cast<UnoTextDocument *>(&document);
    if (!unoDocument)
        return;
    try {
        const auto &model = unoDocument->model();
        Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->removeCloseListener(listener.get());
        if (Reference<css::util::XCloseable> frame = frameOf(model); frame.is())
            frame->removeCloseListener(listener.get());
        Reference<css::document::XDocumentEventBroadcaster>(model, UNO_QUERY_THROW)
            ->removeDocumentEventListener(listener.get());
    } catch (const css::uno::Exception &) {
        // closed or gone: nothing left to listen to
    }
}

// Closes visible documents as well, unlike the destructor, which leaves an office showing one to
// the user. The process object is kept, so a later start() can spawn from it again.
void OfficeSession::quitWithoutSaving()
{
    if (!d->process)
        return;
    OfficeWatchdog::Call call(d->watchdog.get());
    if (d->connected()) {
        try {
            d->closeDocuments(false);
        } catch (const css::uno::Exception &) {
        }
    }
    d->endProcess();
}

void OfficeSession::abort()
{
    // Must be set before the group is read; in the other order a start running on another thread
    // could miss the abort while we miss its process.
    d->aborted = true;
    const pid_t g = d->group.load();
    if (g > 0)
        ::kill(-g, SIGKILL);
}

// Lifts the ban without starting anything; the next open call launches a new office.
void OfficeSession::resetAbort() { d->aborted = false; }

QString OfficeSession::abortedMessage() { return QStringLiteral("已取消。"); }

} // namespace ovra::office
