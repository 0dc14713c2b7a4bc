/*
 * Takes a new candidate from the typed row to the stored one. save() checks the number, remembers
 * what was typed, lets stamp() add the values from the settings, and writes the row and its
 * companions in one transaction. A number already in use comes back as an Outcome with a message;
 * a failed write restores the typed row and is thrown on.
 */
#include "CandidateRegistration.h"

#include "CandidateTables.h"
#include "Connection.h"
#include "Field.h"
#include "NumberInUse.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "TGlobalData.h"
#include "Transaction.h"

#include <QUuid>

namespace ovra::candidates {

using shell::SettingValue;

CandidateRegistration::CandidateRegistration(shell::TGlobalData &data, Hint hint) : m_data(data), m_hint(std::move(hint)) {}

// Gives 38 characters: the 36 of the UUID in capitals, and the braces.
QString CandidateRegistration::newUuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

void CandidateRegistration::stamp(db::RecordSet &candidate)
{
    candidate.field(QStringLiteral("候选人UUID")).setValue(newUuid());
    candidate.field(QStringLiteral("增选年度")).setValue(m_data.ReadSetting(QStringLiteral("提名年份")));
    const int channel = SettingValue::toInteger(m_data.ReadSetting(QStringLiteral("遴选部门类别ID")));
    candidate.field(QStringLiteral("提名渠道ID")).setValue(channel);
    // Channels 0 and 1 have no selection department, so the department, committee and unit columns
    // are left alone.
    if (channel <= 1)
        return;
    const QString department = m_data.ReadSetting(QStringLiteral("遴选部门ID"));
    candidate.field(QStringLiteral("遴选部门ID")).setValue(SettingValue::toInteger(department));
    if (m_data.ReadSetting(QStringLiteral("是否提名单位")) != QLatin1String("1")) {
        if (m_data.ReadSetting(QStringLiteral("是否分组")) == QLatin1String("0")) {
            const QVariantMap params{{QStringLiteral("D"), SettingValue::toInteger(department)}};
            db::Connection &c = m_data.connection();
            // Counted first, so a department without a committee named 不分组 leaves the column
            // untouched.
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会 WHERE 遴选部门ID=:D AND 名称='不分组'"), params).toInt() > 0)
                candidate.field(QStringLiteral("遴选委员会UUID"))
                    .setValue(c.scalar(QStringLiteral("SELECT 遴选委员会UUID FROM 遴选委员会 WHERE 遴选部门ID=:D AND 名称='不分组'"),
                                       params));
        }
    } else {
        candidate.field(QStringLiteral("推荐单位名称")).setValue(m_data.ReadSetting(QStringLiteral("推荐单位名称")));
        candidate.field(QStringLiteral("推荐单位负责人")).setValue(m_data.ReadSetting(QStringLiteral("推荐单位负责人")));
    }
}

CandidateRegistration::Outcome CandidateRegistration::save(db::RecordSet &candidate)
{
    if (candidate.state() == db::DataSetState::Browse)
        candidate.edit();
    const QString number = candidate.field(QStringLiteral("证件号码")).asString();
    // Only a hint: the save goes on with a number of another length.
    if (candidate.field(QStringLiteral("证件类型")).asString() == QStringLiteral("身份证") && number.size() != 18)
        m_hint(lengthHint());
    const QString trimmed = NumberInUse::trimmed(number);
    candidate.field(QStringLiteral("证件号码")).setAsString(trimmed);

    db::Connection &c = m_data.connection();
    if (NumberInUse::taken(c, trimmed))
        return {false, 0, QStringLiteral("身份证件号 %1 已存在，请勿重复添加候选人！").arg(trimmed)};

    // what the user typed, to start over should the writing fail
    QList<QVariant> typed;
    // Taken after the trimming but before stamp(), so a restored row has the trimmed number and
    // none of the stamped values.
    for (int i = 0; i < candidate.columnCount(); ++i)
        typed << candidate.value(i);

    stamp(candidate);
    try {
        db::Transaction transaction(c);
        // Posted before the companions, which need the ID of the stored row.
        candidate.post();
        const qlonglong id = candidate.field(QStringLiteral("ID")).asInteger();
        const QVariantMap params{{QStringLiteral("ID"), id},
                                 {QStringLiteral("Y"), candidate.value(QStringLiteral("增选年度"))},
                                 {QStringLiteral("U"), candidate.value(QStringLiteral("候选人UUID"))}};
        for (const nomination::CandidateTable *t : nomination::CandidateTables::companions())
            c.exec(QStringLiteral("INSERT INTO %1 (候选人ID, 增选年度, 候选人UUID) VALUES (:ID, :Y, :U)").arg(t->table),
                   params);
        transaction.commit();
        return {true, id, {}}; // the posted row was read back: it shows what was stored

    } catch (...) {
        // nothing was written: the record set goes back to the typed row
        if (candidate.state() == db::DataSetState::Browse) {
            // Browse means the post went through and a later step failed, such as a companion
            // insert. The transaction left its scope before this handler ran, so the posted row is
            // gone from the table and a new one is appended for the typed values.
            candidate.reopen();
            candidate.append();
            for (int i = 0; i < candidate.columnCount(); ++i)
                if (!typed[i].isNull())
                    candidate.setValue(i, typed[i]);
        } else {
            // The row is still being inserted here. Nulls are written back too, which clears the
            // stamped columns.
            for (int i = 0; i < candidate.columnCount(); ++i)
                candidate.setValue(i, typed[i]);
        }
        throw;
    }
}

} // namespace ovra::candidates
