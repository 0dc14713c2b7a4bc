#pragma once
#include <QCollator>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <optional>
#include <vector>

namespace ovra::widgets {

class RecordSetModel;

// The rows of a grid as the user narrows and orders them: those whose 姓名
// (as written, in pinyin or by its initials), 证件号码, 工作单位 or 拟提名学部
// hold the search text, sorted by a clicked column in the database's
// collation. What is searched and sorted on is worked out once per row and
// kept until the row changes.
class GridFindModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFindModel(RecordSetModel *source, QObject *parent = nullptr);

    // resets the model: the view's current row and marks are the caller's to restore
    void setSearchText(const QString &text);
    QString searchText() const { return m_needle; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void forgetAll();
    void warmSome();
    void forgetRows(int first, int last);
    const QString &haystack(int row) const;
    const QCollatorSortKey &sortKey(int row, int column) const;

    RecordSetModel *m_source;
    QString m_needle;
    std::vector<int> m_searched; // the grid's columns searched
    std::vector<int> m_named;    // those also searched by pinyin
    QCollator m_collator;
    mutable std::vector<std::optional<QString>> m_haystacks; // by record-set row
    // the search texts are made while the user has not typed yet, a slice at a time
    QTimer m_warm;
    int m_warmFrom = 0;
    mutable int m_keyColumn = -1;
    mutable std::vector<std::optional<QCollatorSortKey>> m_sortKeys; // of m_keyColumn, by row
};

} // namespace ovra::widgets
