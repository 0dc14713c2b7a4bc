#include "ListCommand.h"

#include "Connection.h"
#include "NullRule.h"
#include "Statement.h"

namespace ovra::cli {

int ListCommand::execute(QCommandLineParser &, db::Connection &database)
{
    db::Statement q(database.handle(), QStringLiteral("SELECT ID, 姓名, 证件号码 FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
    const auto text = [](const QVariant &v) { return db::NullRule::isNull(v) ? QString() : v.toString(); };
    while (q.step())
        printOut(QStringLiteral("%1\t%2\t%3").arg(text(q.value(0)), text(q.value(1)), text(q.value(2))));
    return Success;
}

} // namespace ovra::cli
