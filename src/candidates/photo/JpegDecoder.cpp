#include "JpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace ovra::candidates {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return:
// jump back to the decoder instead of letting the library end the program.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated = false;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    // level -1 is a warning about corrupt data; a premature end means a truncated file
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager *>(info->err)->truncated = true;
}

// Everything with a destructor lives outside the function that may longjmp.
bool decodeInto(jpeg_decompress_struct &info, ErrorManager &errors, const QByteArray &data,
                const JpegDecoder::RowSink &sink, std::vector<std::uint8_t> &row)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), (unsigned long)data.size());
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.image_width == 0 || info.image_height == 0 ||
        (long long)info.image_width * (long long)info.image_height > JpegDecoder::kMaxPixels)
        return false;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || row.size() < std::size_t(info.output_width) * 3)
        return false;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW p = row.data();
        if (jpeg_read_scanlines(&info, &p, 1) != 1 || errors.truncated)
            return false;
        sink(y, row.data());
    }
    jpeg_finish_decompress(&info);
    return !errors.truncated;
}

// The size from the header alone, whatever it is.
bool readHeader(const QByteArray &data, int &width, int &height, J_COLOR_SPACE *space = nullptr)
{
    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    bool ok = false;
    if (!setjmp(errors.jump)) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), (unsigned long)data.size());
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            width = int(info.image_width);
            height = int(info.image_height);
            if (space)
                *space = info.jpeg_color_space;
            ok = true;
        }
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

// The size is learnt before any buffer is made, so the row buffer can be
// allocated here and not behind the jump.
bool readSize(const QByteArray &data, int &width, int &height)
{
    return readHeader(data, width, height) && width > 0 && height > 0 &&
           (long long)width * (long long)height <= JpegDecoder::kMaxPixels;
}

} // namespace

bool JpegDecoder::dimensions(const QByteArray &data, int &width, int &height)
{
    return data.size() >= 4 && readHeader(data, width, height);
}

bool JpegDecoder::printColours(const QByteArray &data)
{
    int width = 0, height = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    return data.size() >= 4 && readHeader(data, width, height, &space) && (space == JCS_CMYK || space == JCS_YCCK);
}

bool JpegDecoder::decodeRows(const QByteArray &data, const SizeSink &size, const RowSink &row)
{
    int width = 0, height = 0;
    if (data.size() < 4 || !readSize(data, width, height) || !size(width, height))
        return false;
    std::vector<std::uint8_t> buffer(std::size_t(width) * 3);
    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    const bool ok = decodeInto(info, errors, data, row, buffer);
    jpeg_destroy_decompress(&info);
    return ok;
}

std::optional<BgrRaster> JpegDecoder::decode(const QByteArray &data)
{
    BgrRaster raster;
    const bool ok = decodeRows(
        data,
        [&](int width, int height) {
            raster = BgrRaster(width, height);
            return true;
        },
        [&](int y, const std::uint8_t *bgr) { std::copy_n(bgr, std::size_t(raster.width) * 3, raster.row(y)); });
    if (!ok)
        return std::nullopt;
    return raster;
}

} // namespace ovra::candidates
