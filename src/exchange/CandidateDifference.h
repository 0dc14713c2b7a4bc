#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ovra::exchange {

// What replacing one local candidate with a package's candidate changes:
// the values of the candidate row and of its one-row tables, the rows of
// its list tables that come and go, and whether its stored files change.
// Keys, links and bookkeeping (ID, 候选人ID, 候选人UUID, 序号, 创建时间,
// 修改时间) are not compared: they differ between databases whatever the
// record holds.
struct CandidateDifference {
    struct Field {
        QString table;
        QString column;
        QString local; // empty for no value
        QString package;
    };
    struct Row {
        QString table;
        bool added = false; // else removed
        QString text;       // its values, 列：值；…
    };
    struct Document {
        QString table;
        QString column;
        bool changed = false;
        qint64 localBytes = 0; // 0 for none
        qint64 packageBytes = 0;
    };

    QString uuid;       // the package's candidate
    qint64 localId = 0; // the local candidate it replaces
    QList<Field> fields;
    QList<Row> rows;
    QList<Document> documents; // every stored file, changed or not

    bool same() const;
    int changedDocuments() const;
    // one line per difference, or the one line that there is none
    QStringList lines() const;

    static QString sameText(); // 与本地数据相同
    static QString noValueText();
};

} // namespace ovra::exchange
