/*
 * Feeds hand-made values, one at a time, to PackageCheckValue::problem together with the column
 * they are meant for, and compares the complaint that comes back. No database is opened: columns
 * and values are built in memory, so a case can claim a size or a broken encoding directly. An
 * accepted value gives an empty text; a refused one gives a message that must contain the expected
 * words.
 */
#include "PackageCheckValue.h"
#include "Schema.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using ovra::exchange::PackageCheckValue;
using Kind = PackageCheckValue::Kind;

namespace {
// Keeps a copy of the bytes for the rest of the run, since the value holds only a pointer and a
// length. A deque leaves its earlier elements where they are on push_back; in a vector, growth
// could move the strings and leave the values built before dangling.
PackageCheckValue::Value text(const std::string &bytes)
{
    static std::deque<std::string> kept; // the values point into it
    kept.push_back(bytes);
    return {Kind::Text, 0, kept.back().data(), qint64(kept.back().size())};
}
} // namespace

// The edges of what a column takes, as the engine would store it.
TEST(PackageCheckValue, WhatEachColumnTakes)
{
    // The cases hold references to these columns, so they are named locals that outlive the loop.
    const ovra::db::SchemaColumn integer{QStringLiteral("序号"), QStringLiteral("int"), 0, false, false, {}};
    const ovra::db::SchemaColumn year{QStringLiteral("增选年度"), QStringLiteral("text"), 4, false, false, {}};
    const ovra::db::SchemaColumn photo{QStringLiteral("照片"), QStringLiteral("blob"), 0, false, false, {}};
    const ovra::db::SchemaColumn document{QStringLiteral("主要成就文档"), QStringLiteral("blob"), 0, false, false, {}};
    // The blob cases give a length far beyond the literal they point to, so the check must judge
    // them by size without reading the bytes: 17 * 1024 * 1024 is over the photograph's 16 MB, yet
    // fits the document column. The literal before "abc" is split because a, b and c are hex
    // digits and would otherwise continue the \x80 escape.
    const struct {
        const char *what;
        const ovra::db::SchemaColumn &column;
        PackageCheckValue::Value value;
        bool link;
        const char *problem; // empty when it fits
    } cases[] = {
        {"whole number", integer, {Kind::Integer, 0, nullptr, 0}, false, ""},
        {"whole real", integer, {Kind::Real, 2.0, nullptr, 0}, false, ""},
        {"fraction", integer, {Kind::Real, 2.5, nullptr, 0}, false, "不是整数"},
        {"digits with sign and blanks", integer, text(" +12 "), false, ""},
        {"blank text", integer, text(""), false, ""},
        {"words", integer, text("第一"), false, "不是整数"},
        {"blob in an integer column", integer, {Kind::Blob, 0, "\x01", 1}, false, "不是整数"},
        {"four characters of Chinese", year, text("二〇二七"), false, ""},
        {"one character outside the basic plane counts once", year, text("\xF0\x9F\x98\x80" "abc"), false, ""},
        {"five characters", year, text("20271"), false, "超过本系统允许的长度（4 个字符）"},
        {"a number as the text it becomes", year, {Kind::Integer, 0, "123456", 6}, false, "超过本系统允许的长度"},
        {"a truncated character", year, text("\xE4\xB8"), false, "不是有效的 UTF-8 文字"},
        {"a lone surrogate", year, text("\xED\xA0\x80"), false, "不是有效的 UTF-8 文字"},
        {"a blob as text", year, {Kind::Blob, 0, "2027", 4}, false, "不是文字"},
        {"a number as a link", year, {Kind::Integer, 0, "1", 1}, true, "不是文字"},
        {"NULL", year, {}, true, ""},
        {"a photograph", photo, {Kind::Blob, 0, "", 300 * 1024}, false, ""},
        {"a photo beyond any photograph", photo, {Kind::Blob, 0, "", 17 * 1024 * 1024}, false, "超过本系统允许的大小（16 MB）"},
        {"a long document", document, {Kind::Blob, 0, "", 17 * 1024 * 1024}, false, ""},
    };
    for (const auto &k : cases) {
        const QString got = PackageCheckValue::problem(k.column, k.value, k.link);
        // Only part of the message is compared, so its wording around that part may change.
        if (*k.problem == 0)
            EXPECT_TRUE(got.isEmpty()) << k.what << ": " << got.toStdString();
        else
            EXPECT_TRUE(got.contains(QString::fromUtf8(k.problem))) << k.what << ": " << got.toStdString();
    }
}
