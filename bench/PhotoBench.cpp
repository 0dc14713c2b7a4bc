// Speed of the photograph's conversion: a camera-sized JPEG decoded, resized
// to 320 pixels wide and written as the stored bitmap.
#include "JpegWriter.h"
#include "PhotoConversion.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

using namespace ovra;

static void ConvertCameraJpeg(benchmark::State &state)
{
    QRandomGenerator random(7);
    // smooth areas with some noise, as photographs have
    const QByteArray jpeg = test::JpegWriter::encode(4000, 3000, [&](int x, int y, std::uint8_t *bgr) {
        const int n = int(random.bounded(24));
        bgr[0] = std::uint8_t((x / 16 + n) & 0xFF);
        bgr[1] = std::uint8_t((y / 12 + n) & 0xFF);
        bgr[2] = std::uint8_t(((x + y) / 28 + n) & 0xFF);
    }, 90);
    for (auto _ : state) {
        auto bmp = candidates::PhotoConversion::fromJpeg(jpeg);
        if (!bmp)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(bmp);
    }
    state.counters["jpeg_bytes"] = double(jpeg.size());
}
BENCHMARK(ConvertCameraJpeg)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
