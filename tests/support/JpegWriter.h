#pragma once
#include <QByteArray>

#include <cstdint>
#include <functional>

namespace ovra::test {

// Real JPEG files made by libjpeg, for the photograph's tests and benchmark.
struct JpegWriter {
    // colour(x, y) gives blue, green, red
    using Colour = std::function<void(int x, int y, std::uint8_t *bgr)>;
    static QByteArray encode(int width, int height, const Colour &colour, int quality = 95, bool grey = false,
                             bool progressive = false);
    // A whole JPEG in the four colours of print, as a prepress program writes it.
    static QByteArray cmyk(int width, int height);
};

} // namespace ovra::test
