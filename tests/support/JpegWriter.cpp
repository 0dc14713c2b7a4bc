/*
 * Encodes generated images as JPEG in memory and returns the finished bytes. Both public calls go
 * through one template, which drives libjpeg a scan line at a time and asks a callback for each
 * row's pixels. They differ in colour space, settings and the way a row is filled.
 */
#include "JpegWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace ovra::test {

namespace {
// One JPEG in memory: `configure` sets the quality and progression after the
// defaults, `fillRow` writes scan line y into a row of width × components.
template <class Configure, class FillRow>
QByteArray compress(int width, int height, int components, J_COLOR_SPACE space, Configure configure, FillRow fillRow)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null pointer and zero size make libjpeg allocate the output itself. Both variables are
    // final only after jpeg_finish_compress, and the buffer is ours to free, so the bytes are
    // copied out first.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that must be set before this call.
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * std::size_t(components));
    while (info.next_scanline < info.image_height) {
        fillRow(int(info.next_scanline), row.data());
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}
} // namespace

QByteArray JpegWriter::encode(int width, int height, const Colour &colour, int quality, bool grey, bool progressive)
{
    std::vector<unsigned char> rgb(std::size_t(width) * 3);
    return compress(
        width, height, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_EXT_BGR,
        [&](jpeg_compress_struct &info) {
            jpeg_set_quality(&info, quality, TRUE);
            if (progressive)
                jpeg_simple_progression(&info);
        },
        [&](int y, unsigned char *row) {
            // The callback fills three bytes a pixel, but a grey row has room for one. Grey
            // therefore goes through rgb and keeps the blue byte: pixel 2 takes rgb[6].
            unsigned char *colours = grey ? rgb.data() : row;
            for (int x = 0; x < width; ++x)
                colour(x, y, colours + std::size_t(x) * 3);
            if (grey)
                for (int x = 0; x < width; ++x)
                    row[std::size_t(x)] = rgb[std::size_t(x) * 3];
        });
}

QByteArray JpegWriter::cmyk(int width, int height)
{
    return compress(
        width, height, 4, JCS_CMYK, [](jpeg_compress_struct &) {},
        [&](int, unsigned char *row) { std::fill(row, row + std::size_t(width) * 4, 0x40); });
}

} // namespace ovra::test
