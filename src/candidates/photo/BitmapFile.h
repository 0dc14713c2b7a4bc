#pragma once
#include "BgrRaster.h"

#include <QByteArray>

namespace ovra::candidates {

// A Windows bitmap file image (.bmp): file header, information header and
// 24-bit pixel rows, bottom row first, each padded to four bytes.
class BitmapFile {
public:
    static QByteArray write24(const BgrRaster &raster);
};

} // namespace ovra::candidates
