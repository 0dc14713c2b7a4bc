/*
 * Overwrites the rows of one existing candidate through a db::Connection: a script of three UPDATE
 * statements first, then a parameterised UPDATE that stores a generated picture. It inserts
 * nothing, so a candidate without a contact, work-unit or supplement row gets no such values.
 */
#include "FilledCandidate.h"

#include "Connection.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>

namespace ovra::test {

void FilledCandidate::fill(db::Connection &connection, int id)
{
    // A single arg(id) replaces every %1, so the three statements address the same candidate.
    connection.execScript(QStringLiteral(
        "UPDATE 候选人 SET 籍贯国家ID=1, 籍贯省市ID=1, 籍贯地区='东城区', 出生地国家ID=1, 出生地省市ID=3,"
        " 出生地地区='石家庄市', 技术职称ID=37, 技术职称其他='主任医师', 一级学科ID=284, 二级学科ID=285,"
        " 三级学科ID=286, 学科ID=286, 专业专长='肿瘤病理诊断', 澄川院提名历史='2015,2019', 溪岭院提名历史='2019'"
        " WHERE ID=%1;"
        "UPDATE 候选人联系信息 SET 移动电话='13800001111', 固定电话='010 6512 3456', 传真='010-65123457',"
        " 电子邮箱='lqy@example.cn', 通讯地址='北京市东城区东单北大街1号', 邮政编码='100005', 配偶姓名='周敏',"
        " 家庭地址='北京市东城区东四十条8号', 家庭邮政编码='100007', 联系人姓名='陈晓', 联系人联系方式='13900002222'"
        " WHERE 候选人ID=%1;"
        "UPDATE 候选人工作单位 SET 全称='北京协和医学院附属肿瘤医院', 简称='肿瘤医院', 国家ID=1, 省市ID=1, 地区='朝阳区',"
        " 通讯地址='潘家园南里17号', 邮编='100021', 传真='010-87788888', 电话='010-87788899', 单位性质ID=3,"
        " 企业类别='国有企业', 产业性质ID=1, 部门类别ID=2, 所属部门ID=62, 所属部门其他='国家卫生健康委员会',"
        " 是否医院='是', 技术职务='主任医师', 行政职务='副院长', 是否中管干部='否'"
        " WHERE 候选人ID=%1;")
                              .arg(id));
    // a stored photograph as the upload leaves it: a 24-bit bitmap 320 wide
    QImage photo(320, 427, QImage::Format_RGB888);
    photo.fill(QColor(210, 225, 240));
    QPainter painter(&photo);
    painter.setBrush(QColor(90, 100, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(100, 70, 120, 150));
    // The shape would end at y = 440 (240 + 200), below the 427 rows of the image, so its lower
    // edge is clipped.
    painter.drawRoundedRect(QRect(50, 240, 220, 200), 60, 60);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "BMP");
    // The bitmap is passed as a bound parameter because binary data cannot be spliced into the SQL
    // text like the strings above.
    connection.exec(QStringLiteral("UPDATE 候选人补充信息 SET 照片=:P WHERE 候选人ID=:ID"),
                    {{QStringLiteral("P"), bytes}, {QStringLiteral("ID"), id}});
}

} // namespace ovra::test
