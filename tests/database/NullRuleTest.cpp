// What a value becomes on its way through a cached set, the binder and back.
#include "Connection.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "TestDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace ovra;
using db::NullRule;
using db::RecordSet;

namespace {

// One value with what the table and a fresh read should make of it. The written and read values
// may differ in type: the number 0 goes into a text column and comes back as the text "0".
struct RoundTrip {
    const char *name;
    const char *column; // of 候选人补充信息
    QVariant written;
    const char *storedType; // typeof() in the table
    QVariant read;          // null QVariant when null is expected
};

class NullRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

} // namespace

// The value passes through edit, post, applyUpdates and reopen, and is looked at twice: in the
// table and in the set.
TEST_P(NullRoundTripTest, PostApplyReopen)
{
    const RoundTrip &r = GetParam();
    test::TestDatabase t;
    auto c = t.empty();
    // every column starts with a value, so that writing null is a change
    c->exec("INSERT INTO 候选人补充信息 (候选人ID, 单位附件册数, 单位审核意见, 创建时间, 照片) "
            "VALUES (1, 'x', 'x', '2020-01-01 00:00:00', x'01')");
    RecordSet rs(*c);
    rs.setSql("SELECT * FROM 候选人补充信息 WHERE 候选人ID = 1");
    rs.setUpdateTable("候选人补充信息", {"候选人ID"});
    rs.setCachedUpdates(true);
    rs.open();
    rs.edit();
    rs.setValue(r.column, r.written);
    rs.post();
    rs.applyUpdates();
    // This asks the connection and not the set, so it sees what was bound and stored, not the
    // cached value.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT typeof(%1) FROM 候选人补充信息").arg(r.column)).toString(),
              r.storedType);
    // Reading again from the table keeps the value set above from standing in for the stored one.
    rs.reopen();
    const QVariant v = rs.value(r.column);
    EXPECT_EQ(NullRule::isNull(v), NullRule::isNull(r.read)) << v.toString().toStdString();
    if (!NullRule::isNull(r.read)) {
        // The type is checked apart from the value, so that a date returned as a QDateTime instead
        // of text shows up as a change of type.
        EXPECT_EQ(v.typeId(), r.read.typeId());
        EXPECT_EQ(v, r.read);
    }
}

// The close pairs matter most: a null QString is stored as null but an empty one as text, and a
// null QByteArray as null but an empty one as a blob. The names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, NullRoundTripTest,
    ::testing::Values(RoundTrip{"NoValue", "单位附件册数", QVariant(), "null", QVariant()},
                      RoundTrip{"NullString", "单位附件册数", QVariant(QString()), "null", QVariant()},
                      RoundTrip{"EmptyText", "单位附件册数", QVariant(QStringLiteral("")), "text",
                                QVariant(QStringLiteral(""))},
                      RoundTrip{"Blanks", "单位附件册数", QVariant(QStringLiteral("  ")), "text",
                                QVariant(QStringLiteral("  "))},
                      RoundTrip{"EmptyMemo", "单位审核意见", QVariant(QStringLiteral("")), "text",
                                QVariant(QStringLiteral(""))},
                      RoundTrip{"InvalidDate", "创建时间", QVariant(QDateTime()), "null", QVariant()},
                      RoundTrip{"Date", "创建时间", QVariant(QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6))), "text",
                                QVariant(QStringLiteral("2021-02-03 04:05:06"))},
                      RoundTrip{"Zero", "单位附件册数", QVariant(0), "text", QVariant(QStringLiteral("0"))},
                      RoundTrip{"EmptyBytes", "照片", QVariant(QByteArray("")), "blob", QVariant(QByteArray(""))},
                      RoundTrip{"NullBytes", "照片", QVariant(QByteArray()), "null", QVariant()}),
    [](const ::testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });
