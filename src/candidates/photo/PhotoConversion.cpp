#include "PhotoConversion.h"

#include "BilinearResize.h"
#include "BitmapFile.h"
#include "JpegDecoder.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace ovra::candidates {

int PhotoConversion::targetHeight(int sourceWidth, int sourceHeight)
{
    return int(BilinearResize::mulDiv(kWidth, sourceHeight, sourceWidth));
}

std::optional<QByteArray> PhotoConversion::fromJpeg(const QByteArray &jpeg)
{
    // Only the source rows the resize reads are kept: a camera picture is
    // streamed through a few hundred rows instead of held whole.
    int sourceWidth = 0, sourceHeight = 0, height = 0;
    std::vector<bool> needed;
    std::vector<int> slot;           // source row -> its place in `kept`, -1 when not kept
    std::vector<std::uint8_t> kept; // the needed rows, packed
    const bool ok = JpegDecoder::decodeRows(
        jpeg,
        [&](int w, int h) {
            if (w <= kWidth)
                return false;
            height = targetHeight(w, h);
            if (height < 1) // a strip so flat that nothing of it is left
                return false;
            sourceWidth = w;
            sourceHeight = h;
            needed = BilinearResize::neededRows(h, height);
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
    if (!ok)
        return std::nullopt;
    const BgrRaster target = BilinearResize::resize(
        sourceWidth, sourceHeight,
        [&](int y) { return kept.data() + std::size_t(slot[std::size_t(y)]) * std::size_t(sourceWidth) * 3; },
        kWidth, height);
    return BitmapFile::write24(target);
}

std::optional<QByteArray> PhotoConversion::fromJpegFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    return fromJpeg(file.readAll());
}

} // namespace ovra::candidates
