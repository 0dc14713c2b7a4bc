#include "InstructionVerdicts.h"

#include "Connection.h"
#include "Statement.h"
#include "TemplateInstruction.h"
#include "Transaction.h"

#include <QStringList>

namespace ovra::nomination {

namespace {

QString blob(const QByteArray &bytes) { return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper())); }

// a row's verdict as the engine finds it: the same bytes the hints search for
QString verdictOf(const QString &document)
{
    return QStringLiteral("(instr(%1,%2)>0 OR instr(%1,%3)>0)")
        .arg(document, blob(TemplateInstruction::utf16le()), blob(TemplateInstruction::utf8()));
}

QString createTable()
{
    return QStringLiteral("CREATE TABLE %1 (候选人ID INTEGER PRIMARY KEY, 长度 INTEGER NOT NULL, 含说明 INTEGER NOT NULL)")
        .arg(InstructionVerdicts::table());
}

// only documents stored as blobs of a candidate with an integer ID get a verdict
QString insertNew()
{
    return QStringLiteral("INSERT INTO %1 (候选人ID,长度,含说明) SELECT NEW.候选人ID,length(NEW.主要成就文档),%2"
                          " WHERE typeof(NEW.候选人ID)='integer' AND typeof(NEW.主要成就文档)='blob';")
        .arg(InstructionVerdicts::table(), verdictOf(QStringLiteral("NEW.主要成就文档")));
}

struct Trigger {
    QString name;
    QString sql;
};

QList<Trigger> triggers()
{
    const QString t = InstructionVerdicts::table();
    // delete first: an outer INSERT OR IGNORE would turn a replacing insert
    // of the trigger into one that keeps the old verdict
    return {
        {t + QStringLiteral("_新增"),
         QStringLiteral("CREATE TRIGGER %1_新增 AFTER INSERT ON 候选人补充信息 BEGIN"
                        " DELETE FROM %1 WHERE 候选人ID=NEW.候选人ID; %2 END")
             .arg(t, insertNew())},
        {t + QStringLiteral("_修改"),
         QStringLiteral("CREATE TRIGGER %1_修改 AFTER UPDATE OF 候选人ID,主要成就文档 ON 候选人补充信息 BEGIN"
                        " DELETE FROM %1 WHERE 候选人ID IN (OLD.候选人ID,NEW.候选人ID); %2 END")
             .arg(t, insertNew())},
        {t + QStringLiteral("_删除"),
         QStringLiteral("CREATE TRIGGER %1_删除 AFTER DELETE ON 候选人补充信息 BEGIN"
                        " DELETE FROM %1 WHERE 候选人ID=OLD.候选人ID; END")
             .arg(t)},
    };
}

// a column of every schema object that is the table, belongs to it, or is
// one of its triggers on 候选人补充信息
QStringList ours(db::Connection &connection, const QString &column, const QString &andAlso = {})
{
    const QString t = InstructionVerdicts::table();
    db::Statement q(connection, QStringLiteral("SELECT %1 FROM main.sqlite_master WHERE (name=:T OR tbl_name=:T OR"
                                               " (tbl_name='候选人补充信息' AND substr(name,1,:N)=:T))%2")
                                    .arg(column, andAlso));
    q.bindAll({{QStringLiteral("T"), t}, {QStringLiteral("N"), t.size()}});
    QStringList out;
    while (q.step())
        out << q.value(0).toString();
    return out;
}

} // namespace

QString InstructionVerdicts::table() { return QStringLiteral("本机成就文档核对"); }

bool InstructionVerdicts::intact(db::Connection &connection)
{
    QStringList expected{createTable()};
    for (const Trigger &trigger : triggers())
        expected << trigger.sql;
    // the table, whatever hangs on it, and our triggers: no more, no less
    const QStringList found = ours(connection, QStringLiteral("sql"));
    if (found.size() != expected.size())
        return false;
    for (const QString &sql : expected)
        if (!found.contains(sql))
            return false;
    return true;
}

void InstructionVerdicts::ensure(db::Connection &connection)
{
    if (connection.isReadOnly() || !connection.tableExists(QStringLiteral("候选人补充信息")) || intact(connection))
        return;
    db::Transaction transaction(connection);
    for (const QString &name : ours(connection, QStringLiteral("name"), QStringLiteral(" AND type='trigger'")))
        connection.execScript(QStringLiteral("DROP TRIGGER %1").arg(db::Connection::quoteIdentifier(name)));
    connection.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table()));
    connection.execScript(createTable());
    for (const Trigger &trigger : triggers())
        connection.execScript(trigger.sql);
    connection.execScript(QStringLiteral("INSERT INTO %1 (候选人ID,长度,含说明) SELECT 候选人ID,length(主要成就文档),%2"
                                         " FROM 候选人补充信息 WHERE typeof(候选人ID)='integer' AND typeof(主要成就文档)='blob'")
                              .arg(table(), verdictOf(QStringLiteral("主要成就文档"))));
    transaction.commit();
}

} // namespace ovra::nomination
