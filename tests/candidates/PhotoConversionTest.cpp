// The photograph: real JPEG files through libjpeg, the fixed-point resize and
// the stored bitmap.
#include "BilinearResize.h"
#include "BitmapFile.h"
#include "JpegDecoder.h"
#include "JpegWriter.h"
#include "PhotoConversion.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ovra;
using namespace ovra::candidates;

namespace {

// The bytes are read through a plain pointer, so the offset may be unaligned, as 18 and 22 are,
// but four bytes must follow it inside the array.
quint32 at32(const QByteArray &b, int offset) { return qFromLittleEndian<quint32>(b.constData() + offset); }
quint16 at16(const QByteArray &b, int offset) { return qFromLittleEndian<quint16>(b.constData() + offset); }

// a pixel of the stored bitmap, rows counted from the top of the picture
const uchar *bitmapPixel(const QByteArray &bmp, int x, int y)
{
    const int width = int(at32(bmp, 18));
    const int height = int(at32(bmp, 22));
    // Rows are padded to a multiple of four bytes: width 3 gives 9 bytes and a stride of 12, width
    // 320 gives 960 and no padding.
    const int stride = (width * 3 + 3) & ~3;
    // Rows are stored bottom up, so y counts back from the last: with height 240, y 2 is stored
    // row 237.
    return reinterpret_cast<const uchar *>(bmp.constData()) + 54 + (height - 1 - y) * stride + x * 3;
}

// red above, blue below, green rising from left to right
void halves(int x, int y, std::uint8_t *bgr, int width, int height)
{
    const bool top = y < height / 2;
    bgr[0] = top ? 0 : 255;
    // Reaches 255 exactly in the last column; a width of 1 would divide by zero.
    bgr[1] = std::uint8_t(x * 255 / (width - 1));
    bgr[2] = top ? 255 : 0;
}

} // namespace

TEST(PhotoResize, MulDivRoundsHalvesAwayFromZero)
{
    // Halves are the telling cases: 1*1/2 is 0.5 and gives 1, -1.5 gives -2, and 5/-2 is -2.5 and
    // gives -3, so the divisor's sign counts too.
    struct Case {
        std::int64_t a, b, c, expected;
    } cases[] = {
        {320, 480, 640, 240}, {320, 1333, 1000, 427}, {320, 400, 321, 399}, {1, 1, 2, 1},
        {3, 1, 2, 2},         {-1, 1, 2, -1},         {-3, 1, 2, -2},       {5, 1, -2, -3},
        {320, 65536, 320, 65536},
    };
    for (const auto &k : cases)
        EXPECT_EQ(BilinearResize::mulDiv(k.a, k.b, k.c), k.expected) << k.a << "*" << k.b << "/" << k.c;
}

TEST(PhotoResize, TargetSizesAndUniformColourStaysExact)
{
    // The height keeps the proportions at width 320: 1333 * 320 / 1000 is 426.56 and gives 427,
    // 400 * 320 / 321 is 398.75 and gives 399.
    struct Case {
        int w, h, expectedHeight;
    } cases[] = {{640, 480, 240}, {1000, 1333, 427}, {321, 400, 399}, {4000, 3000, 240}};
    // With neighbours of equal colour, interpolation must give that colour back; weights that fell
    // short of a whole could darken it by one.
    auto *random = QRandomGenerator::global();
    for (const auto &k : cases) {
        BgrRaster source(k.w, k.h);
        const std::uint8_t b = std::uint8_t(random->bounded(256)), g = std::uint8_t(random->bounded(256)),
                           r = std::uint8_t(random->bounded(256));
        for (std::size_t i = 0; i < source.pixels.size(); i += 3) {
            source.pixels[i] = b;
            source.pixels[i + 1] = g;
            source.pixels[i + 2] = r;
        }
        const int height = PhotoConversion::targetHeight(k.w, k.h);
        ASSERT_EQ(height, k.expectedHeight) << k.w << "x" << k.h;
        const BgrRaster target = BilinearResize::resize(source, 320, height);
        ASSERT_EQ(target.width, 320);
        ASSERT_EQ(target.height, height);
        for (std::size_t i = 0; i < target.pixels.size(); i += 3)
            ASSERT_TRUE(target.pixels[i] == b && target.pixels[i + 1] == g && target.pixels[i + 2] == r)
                << k.w << "x" << k.h << " pixel " << i / 3;
    }
}

TEST(PhotoResize, WeightsOfTheNeighbours)
{
    // one row of four pixels, each channel its own ramp; halving it samples
    // pixel 0 and the middle of pixels 1 and 2
    BgrRaster source(4, 1);
    const std::uint8_t values[4][3] = {{10, 20, 30}, {100, 0, 255}, {200, 50, 55}, {250, 250, 250}};
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 3; ++k)
            source.pixels[std::size_t(x * 3 + k)] = values[x][k];
    const BgrRaster target = BilinearResize::resize(source, 2, 1);
    // Output pixel 1 lies at source position 1.5: (100+200)/2 = 150, (0+50)/2 = 25, (255+55)/2 =
    // 155. A step of 4/2 = 2 would give pixel 2 itself, 200, 50, 55.
    const std::vector<std::uint8_t> expected = {10, 20, 30, 150, 25, 155};
    EXPECT_EQ(target.pixels, expected);

    EXPECT_EQ(BilinearResize::resize(source, 4, 1).pixels, source.pixels) << "same size: a copy";
    // The resize refuses to enlarge: five columns from four is an error, not a stretched picture.
    EXPECT_THROW(BilinearResize::resize(source, 5, 1), std::invalid_argument);
}

TEST(PhotoBitmap, HeadersAndBottomUpRows)
{
    BgrRaster raster(3, 2); // 9 bytes a row: padded to 12
    for (std::size_t i = 0; i < raster.pixels.size(); ++i)
        raster.pixels[i] = std::uint8_t(i + 1);
    const QByteArray bmp = BitmapFile::write24(raster);
    ASSERT_EQ(bmp.size(), 54 + 2 * 12);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(at32(bmp, 2), quint32(bmp.size()));
    EXPECT_EQ(at32(bmp, 10), 54u);
    EXPECT_EQ(at32(bmp, 14), 40u);
    EXPECT_EQ(at32(bmp, 18), 3u);
    EXPECT_EQ(at32(bmp, 22), 2u);
    EXPECT_EQ(at16(bmp, 26), 1u);
    EXPECT_EQ(at16(bmp, 28), 24u);
    EXPECT_EQ(at32(bmp, 30), 0u);
    // the file holds the bottom row first
    EXPECT_EQ(bmp.mid(54, 12), QByteArray("\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\0\0\0", 12));
    // The top row starts at 54 + 12 = 66. The length is passed because a bare literal would end at
    // its first zero byte and lose the padding.
    EXPECT_EQ(bmp.mid(66, 12), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0", 12));
}

TEST(PhotoConversion, RealJpegsBecomeBitmaps320Wide)
{
    struct Case {
        const char *what;
        int w, h;
        bool grey, progressive;
        int expectedHeight;
    } cases[] = {
        {"baseline colour", 640, 480, false, false, 240},
        {"portrait", 1000, 1333, false, false, 427},
        {"one pixel wider", 321, 400, false, false, 399},
        {"greyscale", 800, 600, true, false, 240},
        {"progressive", 640, 960, false, true, 480},
    };
    for (const auto &k : cases) {
        const QByteArray jpeg = test::JpegWriter::encode(
            k.w, k.h, [&](int x, int y, std::uint8_t *bgr) { halves(x, y, bgr, k.w, k.h); }, 95, k.grey,
            k.progressive);
        const std::optional<QByteArray> bmp = PhotoConversion::fromJpeg(jpeg);
        ASSERT_TRUE(bmp.has_value()) << k.what;
        EXPECT_EQ(at32(*bmp, 18), 320u) << k.what;
        EXPECT_EQ(at32(*bmp, 22), quint32(k.expectedHeight)) << k.what;
        EXPECT_EQ(at16(*bmp, 28), 24u) << k.what;
        EXPECT_EQ(bmp->size(), 54 + 320 * 3 * k.expectedHeight) << k.what;
        // streamed through the rows it needs, the same as from the whole picture
        const std::optional<BgrRaster> whole = JpegDecoder::decode(jpeg);
        ASSERT_TRUE(whole.has_value());
        // Compared through EXPECT_TRUE, so a mismatch does not print two bitmaps of hundreds of
        // kilobytes. Greyscale is compared here too, before the colour checks skip it.
        EXPECT_TRUE(*bmp == BitmapFile::write24(BilinearResize::resize(*whole, 320, k.expectedHeight))) << k.what;
        if (k.grey)
            continue;
        // the picture keeps its orientation and colours: red on top, blue below, green to the right
        const uchar *topLeft = bitmapPixel(*bmp, 2, 2);
        const uchar *bottomRight = bitmapPixel(*bmp, 317, k.expectedHeight - 3);
        // JPEG is lossy and the points lie slightly inside the corners, so the limits leave room:
        // green in column 317 of a 640-wide source comes from near column 634, where it is about
        // 253.
        EXPECT_LT(topLeft[0], 30) << k.what;
        EXPECT_LT(topLeft[1], 30) << k.what;
        EXPECT_GT(topLeft[2], 225) << k.what;
        EXPECT_GT(bottomRight[0], 225) << k.what;
        EXPECT_GT(bottomRight[1], 225) << k.what;
        EXPECT_LT(bottomRight[2], 30) << k.what;
    }
}

TEST(PhotoConversion, WhatIsNotAWholeJpegWiderThan320GivesNothing)
{
    auto plain = [](int w, int h) {
        return test::JpegWriter::encode(w, h, [](int x, int y, std::uint8_t *bgr) {
            bgr[0] = std::uint8_t(x);
            bgr[1] = std::uint8_t(y);
            bgr[2] = std::uint8_t(x ^ y);
        });
    };
    const QByteArray good = plain(640, 480);
    // Shows that the unchanged file converts, so the refusals of its altered copies come from the
    // alteration.
    ASSERT_TRUE(PhotoConversion::fromJpeg(good).has_value());

    QByteArray forged = good; // the frame header claims 60000 by 60000 pixels
    // FF C0 starts the baseline frame header: two bytes of marker, two of length, one of
    // precision, then height at offset 5 and width at offset 7, high byte first. EA60 is 60000.
    const int sof = int(forged.indexOf(QByteArray("\xff\xc0", 2)));
    ASSERT_GT(sof, 0);
    forged[sof + 5] = char(0xEA);
    forged[sof + 6] = char(0x60);
    forged[sof + 7] = char(0xEA);
    forged[sof + 8] = char(0x60);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray(2000, 'x');
    QByteArray camera = good; // 12000 by 9000: beyond the decoder's guard
    // 0x2328 is 9000 for the height and 0x2EE0 is 12000 for the width, 108 million pixels. The
    // picture data still belongs to 640 by 480, so the refusal has to come from the header's
    // claim.
    camera[sof + 5] = char(0x23);
    camera[sof + 6] = char(0x28);
    camera[sof + 7] = char(0x2E);
    camera[sof + 8] = char(0xE0);

    using R = PhotoConversion::Refusal;
    // A width of exactly 320 is refused, while 321 converts in the test above; a picture cut short
    // counts as no JPEG rather than being stored in part.
    const struct {
        const char *what;
        QByteArray data;
        R why;
    } cases[] = {
        {"empty", QByteArray(), R::NotJpeg},
        {"not a JPEG", png, R::NotJpeg},
        {"truncated", good.left(good.size() / 2), R::NotJpeg},
        {"only the header", good.left(600), R::NotJpeg},
        {"320 wide", plain(320, 480), R::TooNarrow},
        {"smaller", plain(200, 100), R::TooNarrow},
        {"claims gigapixels", forged, R::TooManyPixels},
        {"12000 by 9000", camera, R::TooManyPixels},
    };
    for (const auto &k : cases) {
        // Starts as None, so a refusal that left the reason unset would fail the comparison below.
        R why = R::None;
        EXPECT_FALSE(PhotoConversion::fromJpeg(k.data, &why).has_value()) << k.what;
        EXPECT_EQ(why, k.why) << k.what;
        // every refusal is told, naming the file
        EXPECT_TRUE(PhotoConversion::refusalText(why, QStringLiteral("/照片/a.jpg")).contains(QStringLiteral("a.jpg"))) << k.what;
    }
    R why = R::None;
    EXPECT_FALSE(PhotoConversion::fromJpegFile(QStringLiteral("/nonexistent/photo.jpg"), &why).has_value());
    EXPECT_EQ(why, R::NoFile);
    EXPECT_FALSE(PhotoConversion::fromJpegFile(QString()).has_value());
    EXPECT_TRUE(PhotoConversion::refusalText(R::TooManyPixels, QStringLiteral("a.jpg")).contains(QStringLiteral("像素太多")));
}


TEST(PhotoConversion, APrintersJpegAndAFileThatIsNoFileAreToldForWhatTheyAre)
{
    using R = PhotoConversion::Refusal;
    R why = R::None;
    EXPECT_FALSE(PhotoConversion::fromJpeg(test::JpegWriter::cmyk(640, 480), &why).has_value());
    EXPECT_EQ(why, R::ColourForm);
    EXPECT_TRUE(PhotoConversion::refusalText(why, QStringLiteral("a.jpg")).contains(QStringLiteral("CMYK")));

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("管道.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        why = R::None;
        EXPECT_FALSE(PhotoConversion::fromJpegFile(path, &why).has_value()) << path.toStdString();
        EXPECT_EQ(why, R::NotRegularFile) << path.toStdString();
    }
    EXPECT_TRUE(PhotoConversion::refusalText(R::NotRegularFile, fifo).contains(QStringLiteral("不是普通文件")));
    EXPECT_FALSE(PhotoConversion::refusalText(R::NotRegularFile, fifo).contains(QStringLiteral("不存在")));
}
