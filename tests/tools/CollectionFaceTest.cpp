// One face of the system's Noto CJK collections as a font of its own, as the
// build makes them for the office.
#include "CollectionFace.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using ovra::fonts::CollectionFace;

namespace {

QByteArray collection(const char *name)
{
    QFile file(QStringLiteral(OVRA_NOTO_CJK_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// the sum of a font's 32-bit words, which its head table sets to this constant
quint32 fileSum(QByteArray font)
{
    font.append((4 - font.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < font.size(); i += 4)
        sum += qFromBigEndian<quint32>(font.constData() + i);
    return sum;
}

} // namespace

TEST(CollectionFace, TheSimplifiedChineseFaceCarriesItsOwnNameInItsOutlines)
{
    const QByteArray serif = collection("NotoSerifCJK-Regular.ttc");
    if (serif.isEmpty())
        GTEST_SKIP() << "fonts-noto-cjk is not installed";

    QString why;
    const QByteArray face = CollectionFace::extract(serif, QStringLiteral("Noto Serif CJK SC"), &why);
    ASSERT_FALSE(face.isEmpty()) << why.toStdString();
    EXPECT_EQ(CollectionFace::postScriptName(face), QStringLiteral("NotoSerifCJKsc-Regular"));
    EXPECT_EQ(CollectionFace::outlineName(face), QByteArray("NotoSerifCJKsc-Regular"));
    EXPECT_EQ(fileSum(face), 0xB1B0AFBAu);
    // the outlines themselves are the collection's: only the names differ
    QByteArray back = face;
    back.replace("NotoSerifCJKsc-Regular", "NotoSerifCJKjp-Regular");
    const QByteArray outlines = back.mid(back.indexOf("NotoSerifCJKjp-Regular"), 4 << 20);
    EXPECT_TRUE(serif.contains(outlines));
    EXPECT_FALSE(face.contains("CJKjp"));
}

TEST(CollectionFace, WhatCannotBeExtractedSaysWhy)
{
    const QByteArray sans = collection("NotoSansCJK-Regular.ttc");
    if (sans.isEmpty())
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    QString why;
    const QByteArray face = CollectionFace::extract(sans, QStringLiteral("Noto Sans CJK SC"), &why);
    ASSERT_FALSE(face.isEmpty()) << why.toStdString();

    const struct {
        const char *what;
        QByteArray bytes;
        const char *family;
        const char *reason;
    } cases[] = {
        {"a font of its own", face, "Noto Sans CJK SC", "not a font collection"},
        {"a family it lacks", sans, "Noto Sans CJK XX", "no face of the family"},
        {"cut off in its tables", sans.left(4096), "Noto Sans CJK SC", "outside the file"},
        // its outline table is named NotoSansCJKjp-Regular: a longer name would move every offset
        {"a name of another length", sans, "Noto Sans Mono CJK SC", "cannot become NotoSansMonoCJKsc-Regular in place"},
    };
    for (const auto &c : cases) {
        why.clear();
        EXPECT_TRUE(CollectionFace::extract(c.bytes, QString::fromLatin1(c.family), &why).isEmpty()) << c.what;
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.what << ": " << why.toStdString();
    }
}
