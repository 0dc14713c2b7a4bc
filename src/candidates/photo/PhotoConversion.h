#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::candidates {

// The candidate's photograph from a JPEG file chosen by the user: a 24-bit
// Windows bitmap exactly 320 pixels wide, height in proportion. A file that
// cannot be read or decoded, or a picture not wider than 320 pixels, gives
// nothing and the reason; the caller then stores nothing and tells the user.
class PhotoConversion {
public:
    enum class Refusal { None, NoFile, NotRegularFile, Unreadable, FileTooLarge, NotJpeg, ColourForm, TooManyPixels, TooNarrow };

    static constexpr int kWidth = 320;
    // a limit on what is read at all; photographs are a few megabytes
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    static std::optional<QByteArray> fromJpegFile(const QString &path, Refusal *why = nullptr);
    static std::optional<QByteArray> fromJpeg(const QByteArray &jpeg, Refusal *why = nullptr);
    // the reason in the user's words, naming the file
    static QString refusalText(Refusal why, const QString &path);
    static int targetHeight(int sourceWidth, int sourceHeight);
};

} // namespace ovra::candidates
