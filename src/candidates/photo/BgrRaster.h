#pragma once
#include <cstdint>
#include <vector>

namespace ovra::candidates {

// A picture as 24-bit pixels, three bytes each in the order blue, green, red,
// rows from top to bottom without padding.
struct BgrRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    BgrRaster() = default;
    BgrRaster(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 3) {}
    std::uint8_t *row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width) * 3; }
    const std::uint8_t *row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width) * 3; }
};

} // namespace ovra::candidates
