/*
 * Keeps one candidate's rows in cached record sets, one per table of the editor's catalog, and
 * writes them through a single save unit. Hooks on the sets do the work between edits: they fill
 * new rows, stamp barcodes, derive the subject and check the academician list before a post.
 * Changes collect in the sets until save() or cancel(). A hook refuses a post by telling the user
 * and throwing db::Abort, which save() turns into false.
 */
#include "CandidateRecord.h"

#include "Abort.h"
#include "Barcode.h"
#include "CandidateQuestions.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "Field.h"
#include "NumberInUse.h"
#include "PostErrorText.h"
#include "RecordSet.h"
#include "SaveUnit.h"
#include "TGlobalData.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

namespace ovra::candidates {

namespace {
const QString kNumber = QStringLiteral("序号");
const QString kCandidateBarcode = QStringLiteral("候选人信息条形码");
const QString kIdNumber = QStringLiteral("证件号码");

// a change of the watched column of 候选人补充信息 stamps the barcode column with its kind
struct Stamp {
    const char *watched;
    const char *column;
    int kind;
};
// Two texts may share one barcode: a change of either 主要成就文档 or 成就贡献简介 renews 候选人信息条形码. That
// column belongs to the candidate row, the others to 候选人补充信息 itself, and stampBarcode() tells them
// apart by name.
constexpr Stamp kStamps[] = {{"主要成就文档", "候选人信息条形码", 1}, {"成就贡献简介", "候选人信息条形码", 1},
                             {"单位审核意见", "单位审核意见条形码", 2}, {"提名院士意见", "提名院士意见条形码", 3},
                             {"推荐单位意见", "推荐单位意见条形码", 3}, {"遴选部门意见", "遴选意见条形码", 4}};
} // namespace

// The order matters: the sets must exist before they are looked up by name, and the lookup
// columns, save unit and hooks are all set up before the first set is opened.
CandidateRecord::CandidateRecord(shell::TGlobalData &data, qlonglong id, CandidateQuestions &questions, QObject *parent)
    : QObject(parent), m_id(id), m_questions(questions)
{
    for (const nomination::CandidateTable *table : nomination::CandidateTables::editorSets())
        createSet(data, *table);
    // These four are used below without a null check, so the catalog must keep sets with exactly
    // these names.
    m_candidate = set(QStringLiteral("CDSCandidate"));
    m_extraInfo = set(QStringLiteral("CDSExtraInfo"));
    m_schoolRecord = set(QStringLiteral("CDSSchoolRecord"));
    m_acadList = set(QStringLiteral("CDSAcadList"));
    set(QStringLiteral("CDSExperience"))
        ->addLookupColumn(QStringLiteral("技术职称"), QStringLiteral("职称ID"), data.QueryProfTitle, QStringLiteral("ID"),
                          QStringLiteral("名称"));
    // Apart from 遴选得票数, these are columns that CandidateRegistration can fill from the settings
    // when the candidate is added.
    for (const char *column : {"增选年度", "提名渠道ID", "推荐单位名称", "推荐单位负责人", "遴选部门ID", "遴选得票数"})
        m_candidate->setColumnReadOnly(QString::fromUtf8(column));
    m_acadList->addLookupColumn(QStringLiteral("提名院士所在学部"), QStringLiteral("提名院士所在学部ID"),
                                data.QueryAllDepartment, QStringLiteral("ID"), QStringLiteral("名称"));
    m_acadList->addLookupColumn(QStringLiteral("提名院士姓名"), QStringLiteral("提名院士ID"), data.QueryAcad,
                                QStringLiteral("ID"), QStringLiteral("姓名"));
    // a temporary key in memory; the engine gives the stored row its own
    m_acadList->setEngineAssignedKeys(true);

    // the save order is the catalog's; applying school records stamps the
    // candidate row, which the same save then writes
    m_save = std::make_unique<db::SaveUnit>(data.connection());
    for (db::RecordSet *s : m_sets) {
        db::SaveUnit::BeforeWrite stamp;
        if (s == m_schoolRecord)
            stamp = [this] { stampBarcode(kCandidateBarcode, 1); };
        m_save->add(s, std::move(stamp));
    }
    installHooks();
    for (db::RecordSet *s : m_sets)
        s->open();
}

CandidateRecord::~CandidateRecord() = default;

// The shape picks the query: the master row is found by its own ID, the other tables by 候选人ID, and
// a list is also ordered by 序号. In each case the parameter :ID is the candidate's id.
db::RecordSet *CandidateRecord::createSet(shell::TGlobalData &data, const nomination::CandidateTable &table)
{
    auto *s = new db::RecordSet(data.connection(), this);
    s->setObjectName(table.setName);
    switch (table.shape) {
    case nomination::CandidateTable::Master:
        s->setSql(QStringLiteral("SELECT * FROM %1\nWHERE ID=:ID").arg(table.table));
        break;
    case nomination::CandidateTable::List:
        s->setSql(QStringLiteral("SELECT * FROM %1\nWHERE 候选人ID=:ID\nORDER BY 序号").arg(table.table));
        s->setSortColumn(kNumber);
        break;
    default:
        s->setSql(QStringLiteral("SELECT * FROM %1\nWHERE 候选人ID=:ID").arg(table.table));
    }
    s->setUpdateTable(table.table, {table.key});
    s->setCachedUpdates(true);
    s->setParam(QStringLiteral("ID"), m_id);
    for (const QString &column : table.required)
        s->setRequired(column);
    // The vector does not own the set, its QObject parent does. The order of creation is also the
    // order in which the save unit receives the sets.
    m_sets.push_back(s);
    return s;
}

db::RecordSet *CandidateRecord::set(const QString &name) const
{
    for (db::RecordSet *s : m_sets)
        if (s->objectName() == name)
            return s;
    return nullptr;
}

// Gaps are not filled: 1, 2 and 5 give 6. A null number counts as 0 and so leaves the result at 1
// or above.
int CandidateRecord::nextNumber(const QList<QVariant> &numbers)
{
    int next = 1;
    for (const QVariant &n : numbers)
        next = std::max(next, int(n.toLongLong()) + 1);
    return next;
}

// The most specific level wins: with no third level and a second level of 12, the result is 12
// whatever the first level holds. Null comes back when all three are null.
QVariant CandidateRecord::subjectOf(const QVariant &third, const QVariant &second, const QVariant &first)
{
    for (const QVariant *level : {&third, &second, &first})
        if (!level->isNull())
            return *level;
    return {};
}

void CandidateRecord::installHooks()
{
    for (db::RecordSet *s : m_sets) {
        // The candidate row is the source of the year and UUID copied below, so it does not get
        // this hook.
        if (s == m_candidate)
            continue;
        const nomination::CandidateTable *table = nomination::CandidateTables::bySet(s->objectName());
        const bool numbered = table && table->shape == nomination::CandidateTable::List;
        s->addHook(db::RecordSetHook::AfterInsert, [this, numbered](db::RecordSet &rs) {
            const QDateTime now = QDateTime::currentDateTime();
            rs.setValue(QStringLiteral("候选人ID"), m_id);
            rs.setValue(QStringLiteral("增选年度"), m_candidate->value(QStringLiteral("增选年度")));
            rs.setValue(QStringLiteral("候选人UUID"), m_candidate->value(QStringLiteral("候选人UUID")));
            rs.setValue(QStringLiteral("创建时间"), now);
            rs.setValue(QStringLiteral("修改时间"), now);
            if (!numbered)
                return;
            QList<QVariant> numbers;
            const int c = rs.columnIndex(kNumber);
            // The current row is the new one, still without a number of its own; only its
            // neighbours count. Beside rows 1 and 2 it becomes 3.
            for (int i = 0; i < rs.recordCount(); ++i)
                if (i != rs.currentIndex())
                    numbers << rs.valueAt(i, c);
            rs.setValue(kNumber, nextNumber(numbers));
        });
    }
    m_candidate->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &) { candidateBeforePost(); });
    // The district belongs to the province chosen before, so a new province clears it; the
    // birthplace below works the same way.
    m_candidate->addFieldHook(QStringLiteral("籍贯省市ID"),
                              [](db::RecordSet &rs, int) { rs.setValue(QStringLiteral("籍贯地区"), QVariant()); });
    m_candidate->addFieldHook(QStringLiteral("出生地省市ID"),
                              [](db::RecordSet &rs, int) { rs.setValue(QStringLiteral("出生地地区"), QVariant()); });
    m_acadList->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &) { acadListBeforePost(); });

    for (const Stamp &stamp : kStamps) {
        const QString column = QString::fromUtf8(stamp.column);
        const int kind = stamp.kind;
        // Column and kind are captured by value, because the hook runs long after this loop has
        // ended.
        m_extraInfo->addFieldHook(QString::fromUtf8(stamp.watched),
                                  [this, column, kind](db::RecordSet &, int) { stampBarcode(column, kind); });
    }
}

void CandidateRecord::stampBarcode(const QString &column, int kind)
{
    if (column == kCandidateBarcode) {
        if (m_candidate->isEmpty())
            return;
        // An edit already under way is used as it is, so the post below also posts whatever else
        // was changed in the row and runs candidateBeforePost().
        if (m_candidate->state() == db::DataSetState::Browse)
            m_candidate->edit();
        m_candidate->setValue(column, nomination::Barcode::make(kind));
        m_candidate->post();
        return;
    }
    // Only set, not posted: the value stays part of the edit in which the watched column changed.
    m_extraInfo->setValue(column, nomination::Barcode::make(kind));
}

// Completes the row just before it is posted. The messages here are reminders: nothing is thrown,
// so the post goes on after them, unlike in acadListBeforePost().
void CandidateRecord::candidateBeforePost()
{
    db::RecordSet &c = *m_candidate;
    c.setValue(QStringLiteral("学科ID"), subjectOf(c.value(QStringLiteral("三级学科ID")), c.value(QStringLiteral("二级学科ID")),
                                                 c.value(QStringLiteral("一级学科ID"))));
    // pasted blanks around the number would make it another number (the registration trims it too)
    const QVariant number = c.value(kIdNumber);
    if (!number.isNull()) {
        const QString trimmed = NumberInUse::trimmed(number.toString());
        if (trimmed != number.toString())
            c.setValue(kIdNumber, trimmed);
    }
    // Null and empty text differ here: a column that is null passes silently, one that holds an
    // empty text brings the message.
    auto emptyText = [&c](const char *column) {
        const QVariant v = c.value(QString::fromUtf8(column));
        return !v.isNull() && v.toString().isEmpty();
    };
    if (emptyText("机关干部") || emptyText("军队干部") || emptyText("学风道德"))
        m_questions.showError(QStringLiteral("无此类情况的，请在对应情况下方填写“无”；有此类情况的，请在对应情况前的□内划“√”，"
                                             "并在对应情况下方填写相应信息"));
    if (emptyText("党政处分"))
        m_questions.showError(
            QStringLiteral("请先在“无此类情况”或“有此类情况”前的□内划“√”；有此类情况的，需填写何时何处何原因受过何种处分或处理"));
}

void CandidateRecord::acadListBeforePost()
{
    db::RecordSet &a = *m_acadList;
    if (a.value(QStringLiteral("提名院士ID")).isNull()) {
        m_questions.showError(QStringLiteral("请选择提名院士！"));
        // The exception is what stops the post; the message alone would let a row without an
        // academician through.
        throw db::Abort();
    }
    const QVariant id = a.value(QStringLiteral("ID"));
    // A positive key is kept, so editing a stored row does not change its identity. Otherwise a
    // random one from 1 to 10000000 is drawn, as the upper bound is exclusive.
    if (id.isNull() || id.toLongLong() <= 0)
        a.setValue(QStringLiteral("ID"), QRandomGenerator::global()->bounded(1, 10000001));
    a.setValue(QStringLiteral("修改时间"), QDateTime::currentDateTime());
}

QString CandidateRecord::duplicateText(const QString &number)
{
    return QStringLiteral("身份证件号 %1 已存在，无法保存信息！").arg(number);
}

bool CandidateRecord::pending() const { return m_save->pending(); }

bool CandidateRecord::save()
{
    if (!m_candidate->isEmpty()) {
        const QString number = m_candidate->field(kIdNumber).asString();
        // Checked before anything is written. The candidate's id goes along because its own stored
        // row may already hold this number.
        if (NumberInUse::taken(m_candidate->connection(), number, m_id)) {
            m_questions.showError(duplicateText(NumberInUse::trimmed(number)));
            return false;
        }
    }
    try {
        m_save->save();
        return true;
    } catch (const db::Abort &) {
        // Only Abort ends here; other exceptions pass on to the caller.
        return false; // the hook that stopped the post has told the user
    }
}

void CandidateRecord::cancel() { m_save->cancel(); }

// The steps build on each other: the fixed English sentence is replaced first, then PostErrorText
// rewords the rest, and ID is taken out last, so the rewording still sees whole column names.
QString CandidateRecord::translatePostError(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("Field value required."), QStringLiteral("请将字段填写完整"));
    t = db::PostErrorText::userWords(std::move(t));
    t.replace(QStringLiteral("ID"), QString()); // 提名院士ID is 提名院士 to the user
    return t;
}

// Recognises the failure by both ends of the message: "Field '提名院士ID' must have a value" matches
// and is translated. Other messages give an empty string, which tells the caller to treat the
// failure differently.
QString CandidateRecord::missingValueText(const QString &message)
{
    const bool required = message.startsWith(QStringLiteral("Field '")) &&
                          message.endsWith(QStringLiteral("' must have a value"));
    return required ? translatePostError(message) : QString();
}

} // namespace ovra::candidates
