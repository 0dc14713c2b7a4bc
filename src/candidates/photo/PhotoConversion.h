#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::candidates {

// The candidate's photograph from a JPEG file chosen by the user: a 24-bit
// Windows bitmap exactly 320 pixels wide, height in proportion. A file that
// cannot be read or decoded, or a picture not wider than 320 pixels, gives
// nothing: the caller then stores nothing and says nothing.
class PhotoConversion {
public:
    static constexpr int kWidth = 320;
    // a limit on what is read at all; photographs are a few megabytes
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    static std::optional<QByteArray> fromJpegFile(const QString &path);
    static std::optional<QByteArray> fromJpeg(const QByteArray &jpeg);
    static int targetHeight(int sourceWidth, int sourceHeight);
};

} // namespace ovra::candidates
