#include "UnoDocument.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace ovra::office {

using namespace uno;
namespace css = com::sun::star;

void UnoDocument::store(const QString &path, const char *filter, bool takeLocation)
{
    if (path.isEmpty())
        throw OfficeError(QStringLiteral("没有给出保存文档的文件名。"));
    const QFileInfo target(path);
    const bool existed = target.exists();
    guarded([&] {
        Reference<css::frame::XStorable> storable(m_model, UNO_QUERY_THROW);
        const auto args = props({{"FilterName", Any(OUString::createFromAscii(filter))}, {"Overwrite", Any(true)}});
        if (takeLocation) {
            // the document must end up at `path` itself, so no temporary name;
            // a failed store removes what it may have left
            try {
                storable->storeAsURL(fileUrl(path), args);
            } catch (...) {
                if (!existed)
                    QFile::remove(path);
                throw;
            }
            return;
        }
        // an export: written under a temporary name in the same folder, then renamed
        const QString temp = target.absolutePath() + QStringLiteral("/.~") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part");
        try {
            storable->storeToURL(fileUrl(temp), args);
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        if (existed)
            QFile::remove(path);
        if (!QFile::rename(temp, path)) {
            QFile::remove(temp);
            throw OfficeError(QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path)));
        }
    });
}

void UnoDocument::storeInPlace()
{
    guarded([&] { Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW)->store(); });
}

bool UnoDocument::showWindow()
{
    if (m_headless)
        return false;
    return guarded([&] {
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
    guarded([&] {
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
