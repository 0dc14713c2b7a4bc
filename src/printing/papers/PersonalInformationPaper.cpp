/*
 * Plans the main nomination document of one candidate: single values for placeholders, seven
 * record lists, and the stored achievements document pasted in. Nothing is written to a document
 * here; the three steps of fill() only add to the FillPlan they are handed. The texts come from
 * the statements in PaperStatements and are shaped by PaperText. A missing achievements document
 * leaves a note and the paper is still made, while an unusable one throws OfficeError out of
 * fill().
 */
#include "PersonalInformationPaper.h"

#include "DocumentHelpers.h"
#include "InertDocument.h"
#include "PaperStatements.h"
#include "PaperText.h"
#include "StoredDocumentCheck.h"
#include "OfficeError.h"
namespace ovra::printing {

QString PersonalInformationPaper::templateName() const { return QStringLiteral("提名书个人信息"); }
QString PersonalInformationPaper::outputBaseName() const { return candidateName() + QStringLiteral("的提名书"); }
QString PersonalInformationPaper::errorCaption() const { return QStringLiteral("打印提名书过程中发生错误"); }

// Static and public, so the wording can be had without making a paper.
QString PersonalInformationPaper::missingAchievementsNote()
{
    return QStringLiteral("该候选人尚未填写主要成就文档，个人信息中未包含该部分。");
}

void PersonalInformationPaper::fill(FillPlan &plan)
{
    fillCandidate(plan);
    fillRecordLists(plan);
    pasteAchievements(plan);
}

// Three single rows (candidate, contact, work unit) and the list of parties are read first, then
// each value is put under its placeholder. The placeholder spellings must match the template
// character for character.
void PersonalInformationPaper::fillCandidate(FillPlan &plan)
{
    const QVariantMap row = firstRow(PaperStatements::personalCandidate());
    QStringList partyNames;
    for (const QVariantMap &party : allRows(PaperStatements::currentParties()))
        partyNames << text(party, "党派名称");
    const QVariantMap contact = firstRow(PaperStatements::contact());
    const QVariantMap unit = firstRow(PaperStatements::workUnit());

    // The placeholders are plain char literals holding Chinese text, so they have to be decoded as
    // UTF-8 here, once for all the calls below.
    const auto put = [&](const char *placeholder, const QString &value) {
        plan.put(QString::fromUtf8(placeholder), value);
    };
    put("$候$姓名$", text(row, "姓名"));
    put("$候$性别$", text(row, "性别"));
    // The raw value is passed, not its text, so that a real date keeps its type and shortDate()
    // need not parse it.
    put("$候$出生日期$", PaperText::shortDate(row.value(QStringLiteral("出生日期"))));
    put("$候$民族$", text(row, "民族"));
    // One declaration fills three placeholders, two boxes and a text. 无 gives ☑, □ and no text;
    // any other text gives □, ☑ and itself; an empty column gives □, □ and no text.
    const PaperText::Declaration conduct = PaperText::declaration(text(row, "学风道德"));
    put("$候$学风道德1$", conduct.first);
    put("$候$学风道德2$", conduct.second);
    put("$候$学风道德$", conduct.text);
    put("$候$领导干部$", QStringLiteral(" "));
    // A post has one box, and its text is printed as stored: 无 leaves the box empty but still
    // appears as 无, unlike in the two-box declarations.
    put("$候$机关干部1$", PaperText::tickedWhenDeclared(text(row, "机关干部")));
    put("$候$机关干部$", text(row, "机关干部"));
    put("$候$军队干部1$", PaperText::tickedWhenDeclared(text(row, "军队干部")));
    put("$候$军队干部$", text(row, "军队干部"));
    const PaperText::Declaration sanctions = PaperText::declaration(text(row, "党政处分"));
    put("$候$党政处分1$", sanctions.first);
    put("$候$党政处分2$", sanctions.second);
    put("$候$党政处分$", sanctions.text);
    put("$候$出生地$", PaperText::place(text(row, "出生地国家"), text(row, "出生地省市"), text(row, "出生地地区")));
    put("$候$籍贯$", PaperText::place(text(row, "籍贯国家"), text(row, "籍贯省市"), text(row, "籍贯地区")));
    put("$候$证件类型$", text(row, "证件类型"));
    put("$候$证件号码$", text(row, "证件号码"));
    put("$候$专业专长$", PaperText::speciality(text(row, "学科名称"), text(row, "专业专长")));
    QString title = text(row, "技术职称");
    // This entry of the title list means the title was typed by hand, and the typed text is in the
    // other column. The comparison is exact, full-width brackets included.
    if (title == QStringLiteral("（手工填写）"))
        title = text(row, "技术职称其他");
    put("$候$专业技术职务$", title);
    put("$候$接受提名$", PaperText::acceptedChannel(channel()));
    put("$候$提名渠道$", text(row, "提名渠道"));
    // these two are spelled with 侯 in the templates
    put("$侯$澄川院提名历史$", text(row, "澄川院提名历史"));
    put("$侯$溪岭院提名历史$", text(row, "溪岭院提名历史"));
    put("$候$党派$", PaperText::parties(partyNames));
    put("$候$手机$", text(contact, "移动电话"));
    put("$候$住宅电话$", text(contact, "固定电话"));
    put("$候$传真$", text(contact, "传真"));
    put("$候$电子信箱$", text(contact, "电子邮箱"));
    put("$候$工作单位$", text(unit, "全称"));
    put("$候$单位电话$", text(unit, "电话"));
    put("$候$行政职务$", text(unit, "行政职务"));
    QString department = text(unit, "所属部门");
    // Two entries stand for a department typed by hand, one for the military and one for the
    // ministries; both take their text from 所属部门其他.
    if (department == QStringLiteral("军队系统其他（手工填写）") || department == QStringLiteral("部委系统其他（手工填写）"))
        department = text(unit, "所属部门其他");
    put("$候$单位所属部门$", department);
    put("$候$单位通讯地址$",
        PaperText::place(text(unit, "单位国家"), text(unit, "单位省市"), text(unit, "地区")) + text(unit, "通讯地址"));
    put("$候$单位所在地$", PaperText::place(text(unit, "单位国家"), text(unit, "单位省市"), text(unit, "地区")));
    put("$候$单位邮编$", text(unit, "邮编"));
    put("$候$单位$", text(unit, "电话"));
}

// The lists differ only in data, so one table drives one call for them all. Each entry holds the
// group name used in the placeholders, the number of rows, the fields and the statement that reads
// the records.
void PersonalInformationPaper::fillRecordLists(FillPlan &plan)
{
    struct List {
        const char *prefix;
        int rows;
        QStringList fields;
        QString statement;
    };
    // Shared by awards, patents and publications; achievements have 简介 in place of 基本信息 and so
    // spell out their own fields.
    const QStringList described{QStringLiteral("序号"), QStringLiteral("基本信息"), QStringLiteral("作用贡献")};
    const List lists[] = {
        {"学", 6, {QStringLiteral("起止年月"), QStringLiteral("学校"), QStringLiteral("专业"), QStringLiteral("学位")},
         PaperStatements::education()},
        {"经", 10, {QStringLiteral("起止年月"), QStringLiteral("工作单位"), QStringLiteral("职务职称")}, PaperStatements::career()},
        {"兼", 6, {QStringLiteral("起止年月"), QStringLiteral("团体名称"), QStringLiteral("兼职职称")},
         PaperStatements::partTimePosts()},
        {"科", 6, described, PaperStatements::awards()},
        {"专", 6, described, PaperStatements::patents()},
        {"论", 10, described, PaperStatements::publications()},
        {"成", 5, {QStringLiteral("序号"), QStringLiteral("简介"), QStringLiteral("作用贡献")}, PaperStatements::achievements()},
    };
    for (const List &list : lists)
        DocumentHelpers::FillPlaceholderRows(plan, query(), list.statement, QString::fromUtf8(list.prefix),
                                             list.rows, list.fields, idParam());
}

void PersonalInformationPaper::pasteAchievements(FillPlan &plan)
{
    // A key that is not in the row and a null column both come out as an empty array, so both end
    // in the note below.
    const QByteArray bytes = firstRow(PaperStatements::achievementsDocument()).value(QStringLiteral("主要成就文档")).toByteArray();
    if (bytes.isEmpty()) {
        // nothing to paste: the paper is made without that part, and the user is told
        setNote(missingAchievementsNote());
        return;
    }
    // the office would paste random bytes as text and a cut-off file as nothing
    if (const QString problem = StoredDocumentCheck::problem(bytes); !problem.isEmpty())
        throw office::OfficeError(QStringLiteral("无法打开该候选人的主要成就文档：%1。").arg(problem));
    // it may come from another body: nothing in it may reach outside when the office loads it
    const InertDocument::Result inert = InertDocument::make(bytes);
    if (!inert.problem.isEmpty())
        throw office::OfficeError(QStringLiteral("无法使用该候选人的主要成就文档：%1。").arg(inert.problem));
    // What is pasted is the result of InertDocument, never the stored bytes themselves.
    plan.paste(QStringLiteral("主要成就"), inert.bytes);
}

} // namespace ovra::printing
