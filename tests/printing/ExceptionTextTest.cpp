#include "AppError.h"
#include "DbError.h"
#include "ExceptionText.h"
#include "OfficeError.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace ovra;

namespace {

QString told(const std::function<void()> &fail, const QString &file = {})
{
    try {
        fail();
    } catch (...) {
        return db::ExceptionText::current(file);
    }
    return QStringLiteral("nothing thrown");
}

} // namespace

// Every failure reaches the user as one text, whoever raised it.
TEST(ExceptionText, EachKindOfFailureAsTheUserReadsIt)
{
    const QString engine = QStringLiteral("file is encrypted or is not a database");
    const QString file = QStringLiteral("/tmp/某处/ovra2019.mdb");
    const QString ownText = QStringLiteral("无法写入文件 /tmp/名单.ods：磁盘已满");
    const QByteArray utf8 = QStringLiteral("读取失败：文件“照片.jpg”已损坏").toUtf8();
    struct Case {
        const char *what;
        std::function<void()> fail;
        QString expected;
    };
    const Case cases[] = {
        {"program", [&] { throw shell::AppError(ownText); }, ownText},
        {"office", [&] { throw office::OfficeError(ownText); }, ownText},
        {"plain, UTF-8", [&] { throw std::runtime_error(utf8.toStdString()); }, QString::fromUtf8(utf8)},
        {"not an exception", [] { throw 42; }, QStringLiteral("未知错误。")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(told(c.fail), c.expected) << c.what;

    // the engine's text stays, under a Chinese line that names the file
    const QString text = told([&] { throw db::DbError(engine, 26); }, file);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n') + engine)) << text.toStdString();
    EXPECT_TRUE(text.contains(QFileInfo(file).absoluteFilePath())) << text.toStdString();
    // an engine failure without a line of its own is its text alone
    EXPECT_EQ(told([] { throw db::DbError(QStringLiteral("near \"x\": syntax error"), 1); }),
              QStringLiteral("near \"x\": syntax error"));
}
