#pragma once
#include "BgrRaster.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

namespace ovra::candidates {

// Decodes a JPEG file image with libjpeg. Anything that is not a whole,
// decodable JPEG (another format, a truncated file, a picture too large to
// hold) gives no picture, never a partial one.
class JpegDecoder {
public:
    // a guard against files that claim gigapixels: far beyond any camera photo
    static constexpr long long kMaxPixels = 100'000'000;
    static std::optional<BgrRaster> decode(const QByteArray &data);

    // Streams the rows instead of holding the whole picture: `size` learns the
    // dimensions first and may decline; `row` then sees every row, top first.
    // False when the data is no whole JPEG or `size` declined.
    using SizeSink = std::function<bool(int width, int height)>;
    using RowSink = std::function<void(int y, const std::uint8_t *bgr)>;
    static bool decodeRows(const QByteArray &data, const SizeSink &size, const RowSink &row);
    // The dimensions the header gives, whatever they are; false without a header.
    static bool dimensions(const QByteArray &data, int &width, int &height);
    // The header names the four colours of print (CMYK or YCCK).
    static bool printColours(const QByteArray &data);
};

} // namespace ovra::candidates
