/*
 * Turns JPEG bytes into a 24-bit bitmap 320 pixels wide while holding only the source rows that
 * the resize reads. fromJpegFile screens the path and the file size, then hands the bytes to
 * fromJpeg. There the size callback fixes the geometry and the row buffer, the row callback fills
 * that buffer, and the resize reads it back through the slot table. A refusal gives nullopt and a
 * Refusal, which refusalText turns into a sentence for the user.
 */
#include "PhotoConversion.h"

#include "BilinearResize.h"
#include "BitmapFile.h"
#include "JpegDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace ovra::candidates {

int PhotoConversion::targetHeight(int sourceWidth, int sourceHeight)
{
    // A source of 640 by 480 gives 320 * 480 / 640 = 240. The width is the divisor and must not be
    // zero; fromJpeg calls this only for widths above 320.
    return int(BilinearResize::mulDiv(kWidth, sourceHeight, sourceWidth));
}

std::optional<QByteArray> PhotoConversion::fromJpeg(const QByteArray &jpeg, Refusal *why)
{
    Refusal refusal = Refusal::None;
    // The first reason wins: TooNarrow, set inside the size callback, survives the general NotJpeg
    // passed at the end.
    auto refuse = [&refusal, why](Refusal r) {
        if (refusal == Refusal::None)
            refusal = r;
        if (why)
            *why = refusal;
        return std::nullopt;
    };
    if (why)
        *why = Refusal::None;
    // Only the source rows the resize reads are kept: a camera picture is
    // streamed through a few hundred rows instead of held whole.
    int sourceWidth = 0, sourceHeight = 0, height = 0;
    std::vector<bool> needed;
    std::vector<int> slot;           // source row -> its place in `kept`, -1 when not kept
    std::vector<std::uint8_t> kept; // the needed rows, packed
    const bool ok = JpegDecoder::decodeRows(
        jpeg,
        [&](int w, int h) {
            // Exactly 320 is refused too. Returning false makes decodeRows fail, and the reason
            // already set here then skips the header questions below.
            if (w <= kWidth) {
                refusal = Refusal::TooNarrow;
                return false;
            }
            height = targetHeight(w, h);
            // A picture of 10000 by 10 would get 320 * 10 / 10000, less than half a row.
            if (height < 1) { // a strip so flat that nothing of it is left
                refusal = Refusal::NotJpeg;
                return false;
            }
            sourceWidth = w;
            sourceHeight = h;
            needed = BilinearResize::neededRows(h, height);
            // If rows 0, 3 and 4 of five are needed, slot becomes 0, -1, -1, 1, 2 and kept holds
            // three rows back to back, three bytes a pixel without padding.
            slot.assign(std::size_t(h), -1);
            int count = 0;
            for (int y = 0; y < h; ++y)
                if (needed[std::size_t(y)])
                    slot[std::size_t(y)] = count++;
            kept.resize(std::size_t(count) * std::size_t(w) * 3);
            return true;
        },
        [&](int y, const std::uint8_t *bgr) {
            if (slot[std::size_t(y)] >= 0)
                std::copy_n(bgr, std::size_t(sourceWidth) * 3,
                            kept.data() + std::size_t(slot[std::size_t(y)]) * std::size_t(sourceWidth) * 3);
        });
    if (!ok) {
        // the decoder declines a picture beyond its pixel guard before any size is seen
        int w = 0, h = 0;
        // decodeRows only says false, so the header is asked again for the cause. The product is
        // taken in long long because two int dimensions can overflow int.
        if (refusal == Refusal::None && JpegDecoder::dimensions(jpeg, w, h) &&
            (long long)w * (long long)h > JpegDecoder::kMaxPixels)
            return refuse(Refusal::TooManyPixels);
        // a whole JPEG in a printer's colours, which no photograph of ours is made from
        if (refusal == Refusal::None && JpegDecoder::printColours(jpeg))
            return refuse(Refusal::ColourForm);
        return refuse(Refusal::NotJpeg);
    }
    // The row lookup does not test for -1, so the resize must get the same source and target
    // heights as neededRows did; any other row would point before the buffer.
    const BgrRaster target = BilinearResize::resize(
        sourceWidth, sourceHeight,
        [&](int y) { return kept.data() + std::size_t(slot[std::size_t(y)]) * std::size_t(sourceWidth) * 3; },
        kWidth, height);
    return BitmapFile::write24(target);
}

std::optional<QByteArray> PhotoConversion::fromJpegFile(const QString &path, Refusal *why)
{
    auto refuse = [why](Refusal r) {
        if (why)
            *why = r;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return refuse(Refusal::NoFile);
    // a device or a pipe would be read without end
    if (!info.isFile())
        return refuse(Refusal::NotRegularFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(Refusal::Unreadable);
    // A file of exactly 64 MB still passes. The test comes before readAll so that a larger file is
    // never loaded.
    if (file.size() > kMaxFileSize)
        return refuse(Refusal::FileTooLarge);
    return fromJpeg(file.readAll(), why);
}

QString PhotoConversion::refusalText(Refusal why, const QString &path)
{
    const QString name = QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
    switch (why) {
    case Refusal::None:
        break;
    case Refusal::NoFile:
        return QStringLiteral("照片文件%1不存在。").arg(name);
    case Refusal::NotRegularFile:
        return QStringLiteral("%1不是普通文件（而是文件夹、设备或管道），不能作为照片。请选择一个 JPEG 图片文件。").arg(name);
    case Refusal::ColourForm:
        return QStringLiteral("照片文件%1使用印刷用的 CMYK 颜色形式，本系统不支持。请用图片软件将它另存为普通（RGB 颜色）的 JPEG 图片后再上传。")
            .arg(name);
    case Refusal::Unreadable:
        return QStringLiteral("照片文件%1无法读取（没有读取权限或文件已被占用）。").arg(name);
    case Refusal::FileTooLarge:
        return QStringLiteral("照片文件%1太大（超过 %2 MB），请换用较小的照片。").arg(name).arg(kMaxFileSize / (1024 * 1024));
    case Refusal::NotJpeg:
        return QStringLiteral("照片文件%1不是完整的 JPEG 图片，无法读取。").arg(name);
    case Refusal::TooManyPixels:
        // The text counts in units of ten thousand pixels: 100,000,000 / 10000 is shown as 10000.
        return QStringLiteral("照片%1的像素太多（超过 %2 万像素），无法处理，请先缩小后再上传。")
            .arg(name)
            .arg(JpegDecoder::kMaxPixels / 10000);
    case Refusal::TooNarrow:
        return QStringLiteral("照片%1的宽度不足：须宽于 %2 像素。").arg(name).arg(kWidth);
    }
    return {};
}

} // namespace ovra::candidates
