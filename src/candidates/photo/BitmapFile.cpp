/*
 * Builds a complete bitmap file in memory from a top-down raster, writing the header fields at
 * fixed offsets in little-endian order and then the pixel rows in reverse.
 */
#include "BitmapFile.h"

#include <QtEndian>

#include <cstring>

namespace ovra::candidates {

namespace {
void put16(char *p, quint16 v) { qToLittleEndian(v, p); }
void put32(char *p, quint32 v) { qToLittleEndian(v, p); }
} // namespace

QByteArray BitmapFile::write24(const BgrRaster &raster)
{
    // Rounds the row up to a multiple of four bytes: 3 pixels take 9 bytes and become 12, while
    // 320 pixels take 960 and stay.
    const int stride = (raster.width * 3 + 3) & ~3;
    const quint32 headers = 14 + 40;
    const quint32 imageSize = quint32(stride) * quint32(raster.height);
    // The zero fill matters: header fields not written below and the padding at the row ends keep
    // it.
    QByteArray file(int(headers + imageSize), '\0');
    char *p = file.data();
    // BITMAPFILEHEADER
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, headers + imageSize);
    put32(p + 10, headers);
    // BITMAPINFOHEADER: positive height, so rows are stored bottom-up
    put32(p + 14, 40);
    put32(p + 18, quint32(raster.width));
    put32(p + 22, quint32(raster.height));
    put16(p + 26, 1);
    put16(p + 28, 24);
    put32(p + 30, 0); // BI_RGB
    put32(p + 34, imageSize);
    put32(p + 38, 3780); // 96 dpi
    put32(p + 42, 3780);
    char *pixels = p + headers;
    for (int y = 0; y < raster.height; ++y)
        std::memcpy(pixels + std::size_t(raster.height - 1 - y) * std::size_t(stride), raster.row(y),
                    std::size_t(raster.width) * 3);
    return file;
}

} // namespace ovra::candidates
