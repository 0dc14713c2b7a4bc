/*
 * Shrinks a picture by blending four neighbouring source pixels into each target pixel, with
 * positions held as 16 integer and 16 fraction bits. forEachRowPair picks the two source rows for
 * each target row, and both neededRows and resize go through it, so the rows marked beforehand are
 * exactly the rows asked for later. Keep the stepping in that one place: a caller that stores only
 * the marked rows depends on the match.
 */
#include "BilinearResize.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace ovra::candidates {

namespace {
// mulDiv(a, b, 65536) for a, b >= 0, without a division in the pixel loop
inline std::uint32_t mulDiv16(std::uint32_t a, std::uint32_t b)
{
    return std::uint32_t((std::uint64_t(a) * b + 32768) >> 16);
}
} // namespace

// c must not be 0, and twice the product must fit in 64 bits. For 5, 1, 2 the quotient is (10 + 2)
// / 4 = 3; for -5 the sign is put back last, giving -3.
std::int64_t BilinearResize::mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const std::int64_t product = a * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t n = std::llabs(product);
    const std::int64_t d = std::llabs(c);
    const std::int64_t q = (2 * n + d) / (2 * d); // half away from zero
    return negative ? -q : q;
}

BgrRaster BilinearResize::resize(const BgrRaster &source, int width, int height)
{
    // An equal size has to be answered here, because the row-based overload throws unless the
    // source is wider.
    if (source.width == width && source.height == height)
        return source;
    return resize(source.width, source.height, [&](int y) { return source.row(y); }, width, height);
}

namespace {
// the two source rows of each target row, and the vertical step
template <typename Visit> void forEachRowPair(int sourceHeight, int height, Visit visit)
{
    // From 4 rows to 2 the step is 98304, or 1.5 rows: the pairs are 0 and 1, then 1 and 2 with
    // fraction 32768, and row 3 is not used.
    const std::uint32_t ystep = std::uint32_t(BilinearResize::mulDiv(sourceHeight - 1, 65536, height));
    std::uint32_t sy = 0;
    for (int y = 0; y < height; ++y) {
        const int iy = int(sy >> 16);
        visit(y, iy, iy < sourceHeight - 1 ? iy + 1 : iy, sy & 0xFFFF);
        sy += ystep;
    }
}
} // namespace

std::vector<bool> BilinearResize::neededRows(int sourceHeight, int height)
{
    std::vector<bool> needed(std::size_t(std::max(sourceHeight, 0)), false);
    if (sourceHeight < 1 || height < 1)
        return needed;
    forEachRowPair(sourceHeight, height, [&](int, int top, int bottom, std::uint32_t) {
        needed[std::size_t(top)] = true;
        needed[std::size_t(bottom)] = true;
    });
    return needed;
}

BgrRaster BilinearResize::resize(int sourceWidth, int sourceHeight, const RowSource &row, int width, int height)
{
    // the right-hand neighbour of a sample is read unchecked: only a shrink keeps it inside the row
    if (width <= 0 || height <= 0 || sourceWidth <= width || sourceHeight < 1)
        throw std::invalid_argument("BilinearResize: the source must be wider than the target");
    BgrRaster target(width, height);
    const std::uint32_t xstep = std::uint32_t(mulDiv(sourceWidth - 1, 65536, width));
    forEachRowPair(sourceHeight, height, [&](int y, int top, int bottom, std::uint32_t fy) {
        // Both pointers are read together below, so a row source must keep the first row intact
        // while it hands out the second.
        const std::uint8_t *r0 = row(top);
        const std::uint8_t *r1 = row(bottom);
        const std::uint32_t wt = 65536 - fy;
        // The two row weights add up to 65537, not 65536. White still fits a byte: 255 * 65537 >>
        // 16 is 255.
        const std::uint32_t wb = fy + 1;
        std::uint8_t *out = target.row(y);
        std::uint32_t sx = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t ix = sx >> 16;
            const std::uint32_t fx = sx & 0xFFFF;
            const std::uint32_t tr = mulDiv16(fx, wt);
            // Taking the left weight as the remainder keeps the sum exact whatever way the right
            // one was rounded.
            const std::uint32_t tl = wt - tr;
            const std::uint32_t br = mulDiv16(fx, wb);
            const std::uint32_t bl = wb - br;
            const std::uint8_t *a = r0 + ix * 3;
            const std::uint8_t *b = r1 + ix * 3;
            for (int k = 0; k < 3; ++k)
                out[k] = std::uint8_t((a[k] * tl + a[k + 3] * tr + b[k] * bl + b[k + 3] * br) >> 16);
            out += 3;
            sx += xstep;
        }
    });
    return target;
}

} // namespace ovra::candidates
