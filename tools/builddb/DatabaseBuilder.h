#pragma once
#include <QString>
#include <QStringList>

namespace ovra::tools {

// Builds a database file from readable sources: the schema text, the views
// and one tab-separated file per table (first line the column names, an
// empty field null, `""` the empty text, `@file:<path>` a file's bytes).
// Every file of the template folder becomes a row of 打印模板: 名称 is the
// file name without its extension, 内容 the file's bytes as they are.
// The file is written under a temporary name and renamed when complete.
class DatabaseBuilder {
public:
    DatabaseBuilder(QString schemaDir, QStringList rowDirs, QString templateDir = QString());
    void build(const QString &outPath, const QString &password) const;

private:
    QString m_schemaDir;
    QStringList m_rowDirs;
    QString m_templateDir;
};

} // namespace ovra::tools
