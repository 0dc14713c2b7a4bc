#include "UnoDocument.h"

#include "OfficeLockFiles.h"
#include "OwnFiles.h"
#include "PartFile.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <vector>

namespace ovra::office {

using namespace uno;
namespace css = com::sun::star;

namespace {

QString shownName(const QString &path) { return QDir::toNativeSeparators(path); }

// The same file: by identity when both names exist, else by absolute name.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString localPath(const OUString &url)
{
    const QUrl u = QUrl::fromEncoded(toQ(url).toUtf8());
    return u.isLocalFile() ? u.toLocalFile() : QString();
}

Reference<css::frame::XFramesSupplier> desktopOf(const Reference<css::frame::XModel> &model)
{
    Reference<css::frame::XController> controller = model->getCurrentController();
    Reference<css::frame::XFrame> frame = controller.is() ? controller->getFrame() : nullptr;
    return frame.is() ? frame->getCreator() : nullptr;
}

// Every other document of the office that lives at `path`.
std::vector<Reference<css::frame::XModel>> documentsAt(const Reference<css::frame::XModel> &self, const QString &path)
{
    std::vector<Reference<css::frame::XModel>> found;
    Reference<css::frame::XFramesSupplier> desktop = desktopOf(self);
    if (!desktop.is())
        return found;
    Reference<css::container::XIndexAccess> frames(desktop->getFrames(), UNO_QUERY);
    if (!frames.is())
        return found;
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
        Reference<css::frame::XController> controller = frame.is() ? frame->getController() : nullptr;
        Reference<css::frame::XModel> model = controller.is() ? controller->getModel() : nullptr;
        if (!model.is() || model == self)
            continue;
        const QString location = localPath(model->getURL());
        if (!location.isEmpty() && sameFile(location, path))
            found.push_back(model);
    }
    return found;
}

// Renames over an existing file in one step: at every moment the name holds
// either the old file or the complete new one.
void replaceFile(const QString &from, const QString &to)
{
    QString why;
    if (!db::PartFile::commit(from, to, &why))
        throw OfficeError(QStringLiteral("无法写入文件“%1”：%2").arg(shownName(to), why));
}

} // namespace

QString UnoDocument::openElsewhereMessage(const QString &path)
{
    return QStringLiteral("文件“%1”已在办公软件中打开，并且有未保存的修改。请先保存并关闭它，再重新打印。")
        .arg(shownName(path));
}

void UnoDocument::releaseName(const QString &path)
{
    for (const auto &other : documentsAt(m_model, path)) {
        Reference<css::util::XModifiable> modifiable(other, UNO_QUERY);
        if (modifiable.is() && modifiable->isModified())
            throw OfficeError(openElsewhereMessage(path));
        try {
            Reference<css::util::XCloseable>(other, UNO_QUERY_THROW)->close(true);
        } catch (const css::util::CloseVetoException &) {
            throw OfficeError(openElsewhereMessage(path));
        } catch (const css::lang::DisposedException &) {
            // closed meanwhile
        }
    }
}

void UnoDocument::store(const QString &path, const char *filter, bool takeLocation)
{
    if (path.isEmpty())
        throw OfficeError(QStringLiteral("没有给出保存文档的文件名。"));
    // never over the open database or one of its companions
    const QString own = db::OwnFiles::conflict(path);
    if (!own.isEmpty())
        throw OfficeError(own);
    const QFileInfo target(path);
    OfficeLockFiles::noteDocument(path);
    ensureView();
    guarded(m_watchdog, [&] {
        // an older document of that name, open in the office, would keep the
        // file locked or write its old content over the new one later
        releaseName(path);
        const bool existed = target.exists();
        Reference<css::frame::XStorable> storable(m_model, UNO_QUERY_THROW);
        const auto args = props({{"FilterName", Any(OUString::createFromAscii(filter))}, {"Overwrite", Any(true)}});
        if (takeLocation && !existed) {
            // nothing to lose: the document goes to its place directly
            try {
                storable->storeAsURL(fileUrl(path), args);
            } catch (...) {
                QFile::remove(path);
                throw;
            }
            return;
        }
        // written complete under a temporary name in the same folder, on
        // disk, then renamed over the older file in one step
        const QString temp = db::PartFile::temporaryFor(path);
        try {
            storable->storeToURL(fileUrl(temp), args);
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        replaceFile(temp, path);
        if (takeLocation)
            reopenAt(path);
    });
}

void UnoDocument::reopenAt(const QString &path)
{
    // The office cannot move a document to a name without writing there
    // itself; the saved file is loaded in its place, so that the document the
    // user sees and saves is the one at `path`.
    Reference<css::frame::XComponentLoader> loader(desktopOf(m_model), UNO_QUERY_THROW);
    const auto args = props({{"Hidden", Any(true)},
                             {"MacroExecutionMode", Any(sal_Int16(0))},
                             {"UpdateDocMode", Any(sal_Int16(0))}});
    Reference<css::frame::XModel> saved(loader->loadComponentFromURL(fileUrl(path), "_blank", 0, args), UNO_QUERY);
    if (!saved.is())
        throw OfficeError(QStringLiteral("无法打开文档“%1”。").arg(shownName(path)));
    closeUnsaved();
    m_model = saved;
}

void UnoDocument::ensureView()
{
    guarded(m_watchdog, [&] {
        if (m_model->getCurrentController().is() || !m_desktop.is())
            return;
        const auto args = props({{"Model", Any(m_model)}, {"Hidden", Any(true)}});
        if (!m_desktop->loadComponentFromURL("private:object", "_blank", 0, args).is())
            throw OfficeError(QStringLiteral("办公软件无法为文档建立窗口。"));
    });
}

void UnoDocument::storeInPlace()
{
    ensureView();
    guarded(m_watchdog, [&] { Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW)->store(); });
}

bool UnoDocument::showWindow()
{
    if (m_headless)
        return false;
    ensureView();
    return guarded(m_watchdog, [&] {
        Reference<css::frame::XFrame> frame = m_model->getCurrentController()->getFrame();
        Reference<css::awt::XWindow> window = frame->getContainerWindow();
        window->setVisible(true);
        Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
        if (top.is())
            top->toFront();
        frame->activate();
        return true;
    });
}

void UnoDocument::closeUnsaved()
{
    guarded(m_watchdog, [&] {
        try {
            // unmodified first, so that nothing asks whether to save
            Reference<css::util::XModifiable> modifiable(m_model, UNO_QUERY);
            if (modifiable.is())
                modifiable->setModified(false);
            Reference<css::util::XCloseable> closeable(m_model, UNO_QUERY_THROW);
            closeable->close(true);
        } catch (const css::lang::DisposedException &) {
            // closed already (by the user, or the office is gone)
        }
    });
}

} // namespace ovra::office
