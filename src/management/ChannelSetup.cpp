/*
 * Carries one setup choice into the stored settings and from there into the committee, unit and
 * candidate tables. save() tidies its own copy of the choice and refuses an incomplete unit before
 * anything is written. It then compares channel with department, the unit flag and the unit's
 * names with the stored settings in turn, writing what differs. Candidates change after m_ask has
 * answered yes, and a save that alters both the channel and the unit can ask twice.
 */
#include "ChannelSetup.h"

#include "Connection.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

namespace ovra::management {

ChannelSetup::ChannelSetup(shell::TGlobalData &data, Question ask) : m_data(data), m_ask(std::move(ask)) {}

QString ChannelSetup::applyQuestion() { return QStringLiteral("您确定信息应用到所有候选人？"); }
QString ChannelSetup::incompleteMessage() { return QStringLiteral("请填写完整各项信息"); }

ChannelSetup::Result ChannelSetup::save(ChannelChoice choice)
{
    choice.unitName = choice.unitName.trimmed();
    choice.unitPerson = choice.unitPerson.trimmed();
    QString unit = choice.namedUnit ? QStringLiteral("1") : QStringLiteral("0");
    // This channel has neither a unit nor a department, whatever the caller passed in. Dropping
    // the flag to "0" also lets the choice pass the completeness test below, and
    // CommitteeKeeper::departmentSetUp() reads the stored -1 as no department.
    if (choice.channel == nomination::NominatingChannel::Academicians) {
        choice.unitName.clear();
        choice.unitPerson.clear();
        unit = QStringLiteral("0");
        choice.department = -1;
    }
    if (unit == QLatin1String("1") && (choice.unitName.isEmpty() || choice.unitPerson.isEmpty()))
        return Result::Incomplete;

    db::Connection &c = m_data.connection();
    const int candidates = c.scalar(QStringLiteral("SELECT count(*) AS c FROM 候选人 WHERE 是否删除='否'")).toInt();
    const QString channel = QString::number(choice.channel);
    const QString department = QString::number(choice.department);
    const QString channelKey = QStringLiteral("遴选部门类别ID");
    const QString departmentKey = QStringLiteral("遴选部门ID");

    // Settings are text, so the numbers are compared as text; an unchanged pair skips the writes
    // and the question.
    if (channel != m_data.ReadSetting(channelKey) || department != m_data.ReadSetting(departmentKey)) {
        m_data.WriteSetting(channelKey, channel);
        m_data.WriteSetting(departmentKey, department);
        const QVariantMap stored{{QStringLiteral("D"), m_data.ReadSetting(departmentKey)},
                                 {QStringLiteral("C"), m_data.ReadSetting(channelKey)}};
        c.exec(QStringLiteral("UPDATE 遴选委员会 SET 遴选部门ID=:D"), {{QStringLiteral("D"), stored.value("D")}});
        c.exec(QStringLiteral("UPDATE 遴选单位信息 SET 遴选部门ID=:D"), {{QStringLiteral("D"), stored.value("D")}});
        if (candidates > 0 && m_ask(applyQuestion()))
            c.exec(QStringLiteral("UPDATE 候选人 SET 提名渠道ID=:C, 遴选部门ID=:D"), stored);
    }
    if (m_data.ReadSetting(QStringLiteral("是否提名单位")) != unit)
        m_data.WriteSetting(QStringLiteral("是否提名单位"), unit);
    // With the flag at "0" this is skipped, so names stored earlier stay in the settings.
    if (unit == QLatin1String("1") && (m_data.ReadSetting(QStringLiteral("推荐单位名称")) != choice.unitName ||
                                       m_data.ReadSetting(QStringLiteral("推荐单位负责人")) != choice.unitPerson)) {
        m_data.WriteSetting(QStringLiteral("推荐单位名称"), choice.unitName);
        m_data.WriteSetting(QStringLiteral("推荐单位负责人"), choice.unitPerson);
        // Channel and department go along here too: a yes brings the candidates to the stored pair
        // even if the first question was declined.
        if (candidates > 0 && m_ask(applyQuestion()))
            c.exec(QStringLiteral("UPDATE 候选人 SET 提名渠道ID=:C, 遴选部门ID=:D, 推荐单位名称=:N, 推荐单位负责人=:P"),
                   {{QStringLiteral("C"), m_data.ReadSetting(channelKey)},
                    {QStringLiteral("D"), m_data.ReadSetting(departmentKey)},
                    {QStringLiteral("N"), choice.unitName},
                    {QStringLiteral("P"), choice.unitPerson}});
    }
    return Result::Saved;
}

} // namespace ovra::management
