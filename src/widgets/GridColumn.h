#pragma once
#include <QString>
#include <QVariant>

#include <functional>

namespace ovra::db {
class RecordSet;
}

namespace ovra::widgets {

// One column of a grid: a column of the record set, a looked-up text
// (the `lookupResult` of the list row whose `lookupKey` equals `field`), or
// a text worked out from `field` by the page (read only).
struct GridColumn {
    QString field;
    QString title;
    int widthChars = 0; // 0: the grid decides
    db::RecordSet *lookupList = nullptr;
    QString lookupKey;
    QString lookupResult;
    bool editable = false; // edited in place: typed, or chosen from the lookup list
    std::function<QString(const QVariant &key)> computed = {};

    GridColumn asEditable() const
    {
        GridColumn c = *this;
        c.editable = true;
        return c;
    }

    static GridColumn plain(const QString &field, int widthChars = 0, const QString &title = {})
    {
        return {field, title.isEmpty() ? field : title, widthChars, nullptr, {}, {}};
    }
    static GridColumn lookup(const QString &title, const QString &keyField, db::RecordSet *list,
                             const QString &listKey, const QString &listResult, int widthChars = 0)
    {
        return {keyField, title, widthChars, list, listKey, listResult};
    }
    static GridColumn text(const QString &title, const QString &keyField, std::function<QString(const QVariant &)> compute,
                           int widthChars = 0)
    {
        GridColumn c{keyField, title, widthChars, nullptr, {}, {}};
        c.computed = std::move(compute);
        return c;
    }
};

} // namespace ovra::widgets
