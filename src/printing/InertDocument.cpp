/*
 * Tells a stored document's format from its first bytes and sends it to the filter or scan for
 * that format. Packages are unpacked, lose their script parts, have each XML part filtered and are
 * written anew; RTF that passes its scan is handed back unchanged. Every refusal leaves the bytes
 * empty and puts the reason in the problem, so a caller must look at the problem first.
 */
#include "InertDocument.h"

#include "DocumentXmlFilter.h"
#include "RtfFieldScan.h"
#include "WordBinaryFilter.h"
#include "ZipPackage.h"

#include <QSet>

namespace ovra::printing {

namespace {

// By content, not by name: a Word package may give its parts any name.
bool isXml(const QByteArray &data)
{
    // A byte-order mark is enough, as is "<" written as two bytes in either order.
    // QByteArrayLiteral keeps the zero byte, at which a plain string would end.
    if (data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF") ||
        data.startsWith(QByteArrayLiteral("<\0")) || data.startsWith(QByteArrayLiteral("\0<")))
        return true;
    // Without such a start the first character that is not blank decides; an empty or wholly blank
    // part counts as no XML and is kept unfiltered.
    for (const char c : data) {
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

// Members that hold macros or scripts.
bool isScriptPart(const QString &name)
{
    // Only the last section of the path counts here, in lower case: "word/vbaProject.bin" gives
    // "vbaproject.bin", whatever folder holds it.
    const QString file = name.section(QLatin1Char('/'), -1).toLower();
    return name.startsWith(QLatin1String("Basic/")) || name.startsWith(QLatin1String("Scripts/")) ||
           file == QLatin1String("vbaproject.bin") || file == QLatin1String("vbadata.xml");
}

InertDocument::Result zipped(const QByteArray &stored)
{
    InertDocument::Result result;
    std::vector<ZipPackage::Entry> entries = ZipPackage::read(stored, InertDocument::kMaxUnpacked, &result.problem);
    if (!result.problem.isEmpty()) {
        // Recognises the size refusal by the opening words of ZipPackage's message, so the two
        // texts must be changed together.
        if (result.problem.startsWith(QStringLiteral("解压后超过")))
            result.problem += QStringLiteral("，不像是正常的文档（可能是恶意构造的压缩文件）");
        return result;
    }
    // The set of removed names must be complete before the first part is filtered, since a part
    // may come ahead of the ones it refers to.
    QSet<QString> removed;
    std::vector<ZipPackage::Entry> kept;
    for (ZipPackage::Entry &e : entries) {
        if (isScriptPart(e.name))
            removed.insert(e.name);
        else
            kept.push_back(std::move(e));
    }
    // the manifest lists folders with a trailing slash
    if (!removed.isEmpty())
        removed << QStringLiteral("Basic/") << QStringLiteral("Scripts/");
    for (ZipPackage::Entry &e : kept) {
        if (!isXml(e.data))
            continue;
        DocumentXmlFilter::Result filtered = DocumentXmlFilter::filter(e.data, false, removed);
        if (!filtered.problem.isEmpty()) {
            // One refused part refuses the whole package; its name is added so that the user can
            // find it.
            result.problem = filtered.problem + QStringLiteral("（%1）").arg(e.name);
            return result;
        }
        e.data = std::move(filtered.xml);
    }
    result.bytes = ZipPackage::write(kept);
    return result;
}

} // namespace

InertDocument::Result InertDocument::make(const QByteArray &stored)
{
    if (stored.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))) {
        const WordBinaryFilter::Result r = WordBinaryFilter::filter(stored);
        return {r.problem.isEmpty() ? r.bytes : QByteArray(), r.problem};
    }
    if (stored.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return zipped(stored);
    // The mark is cut from this short copy only; the scan and the filter still receive the stored
    // bytes whole.
    QByteArray head = stored.left(64);
    if (head.startsWith(QByteArrayLiteral("\xEF\xBB\xBF")))
        head.remove(0, 3);
    if (head.startsWith(QByteArrayLiteral("{\\rtf"))) {
        const QString problem = RtfFieldScan::problem(stored);
        return {problem.isEmpty() ? stored : QByteArray(), problem};
    }
    if (head.trimmed().startsWith('<')) {
        DocumentXmlFilter::Result r = DocumentXmlFilter::filter(stored, true);
        return {r.problem.isEmpty() ? r.xml : QByteArray(), r.problem};
    }
    return {{}, QStringLiteral("不是可以识别的文档格式")};
}

} // namespace ovra::printing
