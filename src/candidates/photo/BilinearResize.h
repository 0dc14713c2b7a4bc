#pragma once
#include "BgrRaster.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::candidates {

// The photograph's resize: bilinear, integer arithmetic only, 16 fraction
// bits. The results are part of the stored photographs, so they must not
// depend on the machine's floating point.
class BilinearResize {
public:
    // a × b / c exactly, rounded to the nearest integer, halves away from zero
    static std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c);
    // The source must be wider than the target, or of the same size.
    static BgrRaster resize(const BgrRaster &source, int width, int height);

    // The same from rows handed out one at a time, so a large picture need
    // not be held whole: only the rows of `neededRows` are asked for.
    using RowSource = std::function<const std::uint8_t *(int y)>;
    static BgrRaster resize(int sourceWidth, int sourceHeight, const RowSource &row, int width, int height);
    static std::vector<bool> neededRows(int sourceHeight, int height);
};

} // namespace ovra::candidates
