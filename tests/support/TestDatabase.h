#pragma once
#include "Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace ovra::test {

inline const char *kPassword = "test-pass-1";

// A scratch folder with databases built from the real sources.
class TestDatabase {
public:
    TestDatabase();
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // schema and views only
    std::unique_ptr<db::Connection> empty(const QString &name = QStringLiteral("empty.mdb"));
    // schema, views, the delivered rows and the print templates
    std::unique_ptr<db::Connection> delivered(const QString &name = QStringLiteral("delivered.mdb"));
    QString buildDelivered(const QString &name = QStringLiteral("delivered.mdb"));

private:
    QTemporaryDir m_dir;
};

} // namespace ovra::test
