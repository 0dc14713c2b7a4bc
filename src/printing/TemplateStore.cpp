/*
 * Looks up a template's bytes by name, through a caller's query object whose statement it replaces
 * and which it closes again, and on request puts them into a new temporary file.
 */
#include "TemplateStore.h"

#include "AppError.h"
#include "FileUtilities.h"
#include "RecordSet.h"

#include <QDir>
#include <QFile>

namespace ovra::printing {

std::optional<QByteArray> TemplateStore::TemplateBytes(db::RecordSet &query, const QString &name)
{
    query.setSql(QStringLiteral("SELECT 内容 FROM 打印模板 WHERE 名称 = :模板名称"));
    query.setParam(QStringLiteral("模板名称"), name);
    query.open();
    if (query.isEmpty()) {
        query.close();
        return {};
    }
    query.first();
    const QByteArray content = query.value(QStringLiteral("内容")).toByteArray();
    query.close();
    return content;
}

QString TemplateStore::ExtractTemplate(db::RecordSet &query, const QString &name, const QString &extension)
{
    const std::optional<QByteArray> stored = TemplateBytes(query, name);
    // Only a missing row ends here; a row with empty content still gives a file, of 0 bytes.
    if (!stored)
        return {};
    const QByteArray &content = *stored;

    const QString path = shell::FileUtilities::MakeTempFileName(extension);
    QFile file(path);
    // A short write or a failed flush counts as a failure too, not just a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) || file.write(content) != content.size() ||
        !file.flush()) {
        // Read before close and remove, which can reset the error.
        const QString reason = file.errorString();
        file.close();
        QFile::remove(path);
        throw shell::AppError(
            QStringLiteral("无法写入临时文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
    }
    return path;
}

} // namespace ovra::printing
