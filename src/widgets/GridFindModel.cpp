/*
 * Filters and sorts a record-set model through two lazy caches kept by source row: a search text
 * per row and a collation key per row for one column at a time. Typing changes the needle and
 * resets the proxy, which then asks filterAcceptsRow() about the rows; sorting goes through
 * lessThan(). Signals from the source empty the caches, wholly or for the changed rows, and a
 * timer refills the search texts in slices.
 */
#include "GridFindModel.h"

#include "PinyinKey.h"
#include "RecordSetModel.h"

#include <QLocale>

#include <algorithm>

namespace ovra::widgets {

namespace {

// Applied to needle and row text alike, so blanks and case cannot prevent a match: "Li Ming"
// becomes "liming".
QString squeezed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c.toLower();
    return out;
}

// parts of a row's text never match across their border
constexpr QChar kBorder = u'\x1f';
constexpr int kWarmDelayMs = 300;
constexpr int kWarmSlice = 1000; // rows: a few milliseconds

} // namespace

GridFindModel::GridFindModel(RecordSetModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source), m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "9" sorts before "10".
    m_collator.setNumericMode(true);
    for (int c = 0; c < source->columnCount(); ++c) {
        const QString field = source->gridColumn(c).field;
        if (field == QStringLiteral("姓名"))
            m_named.push_back(c);
        if (field == QStringLiteral("姓名") || field == QStringLiteral("证件号码") || field == QStringLiteral("工作单位") ||
            field == QStringLiteral("拟提名学部ID"))
            m_searched.push_back(c);
    }
    // connected before the proxy's own handlers, so a changed row is judged by its new text
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GridFindModel::forgetAll);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &GridFindModel::forgetAll);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &GridFindModel::forgetAll);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GridFindModel::forgetAll);
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) { forgetRows(from.row(), to.row()); });
    setSourceModel(source);
    setSortRole(Qt::DisplayRole);
    m_warm.setSingleShot(true);
    connect(&m_warm, &QTimer::timeout, this, &GridFindModel::warmSome);
    forgetAll();
}

void GridFindModel::forgetAll()
{
    // Emptied, not resized: the source still reports its old row count at this point. The size
    // mismatch makes the next lookup allocate afresh.
    m_haystacks.clear();
    m_sortKeys.clear();
    // after the page has been drawn, not in the way of its opening
    m_warmFrom = 0;
    // Starting a running timer restarts its wait, so a burst of changes ends in one warm-up.
    m_warm.start(kWarmDelayMs);
}

void GridFindModel::warmSome()
{
    const int rows = m_source->rowCount();
    // With 2500 rows the slices are 0–999, 1000–1999 and 2000–2499. Rows a search has already
    // filled cost next to nothing here.
    const int until = std::min(rows, m_warmFrom + kWarmSlice);
    for (; m_warmFrom < until; ++m_warmFrom)
        haystack(m_warmFrom);
    // A zero timeout goes back through the event loop, so typing and painting get their turn
    // between slices.
    if (m_warmFrom < rows)
        m_warm.start(0);
}

void GridFindModel::forgetRows(int first, int last)
{
    // Either cache may be empty or not yet sized, hence a bounds check for each.
    for (int r = first; r <= last; ++r) {
        if (r >= 0 && size_t(r) < m_haystacks.size())
            m_haystacks[size_t(r)].reset();
        if (r >= 0 && size_t(r) < m_sortKeys.size())
            m_sortKeys[size_t(r)].reset();
    }
}

void GridFindModel::setSearchText(const QString &text)
{
    const QString needle = squeezed(text);
    // Compared after squeezing: typing just a blank causes no reset.
    if (needle == m_needle)
        return;
    // one reset, not a removal for each run of hidden rows: thousands of them
    // on a long list would cost the view far more than drawing it afresh
    beginResetModel();
    m_needle = needle;
    endResetModel();
}

const QString &GridFindModel::haystack(int row) const
{
    // The returned reference lasts until the cache is emptied or this row is forgotten.
    if (m_haystacks.size() != size_t(m_source->rowCount()))
        m_haystacks.assign(size_t(m_source->rowCount()), std::nullopt);
    std::optional<QString> &slot = m_haystacks[size_t(row)];
    if (!slot) {
        QString text;
        for (int c : m_searched)
            text += squeezed(m_source->displayText(row, c)) + kBorder;
        for (int c : m_named) {
            const PinyinKey key = PinyinKey::of(m_source->displayText(row, c));
            text += key.full + kBorder + key.initials + kBorder;
        }
        slot = std::move(text);
    }
    return *slot;
}

bool GridFindModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Without a needle no search text is built, so opening a long list stays cheap.
    if (m_needle.isEmpty() || sourceParent.isValid())
        return true;
    return haystack(sourceRow).contains(m_needle);
}

const QCollatorSortKey &GridFindModel::sortKey(int row, int column) const
{
    // Keys of a single column are held; sorting by another discards them all.
    if (column != m_keyColumn || m_sortKeys.size() != size_t(m_source->rowCount())) {
        m_keyColumn = column;
        m_sortKeys.assign(size_t(m_source->rowCount()), std::nullopt);
    }
    std::optional<QCollatorSortKey> &slot = m_sortKeys[size_t(row)];
    if (!slot)
        slot = m_collator.sortKey(m_source->displayText(row, column));
    return *slot;
}

bool GridFindModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Both indexes must share a column, as they do in a proxy sort: otherwise the second sortKey()
    // call would reassign the vector and leave the first reference dangling.
    const int byKey = sortKey(left.row(), left.column()).compare(sortKey(right.row(), right.column()));
    // equal texts keep the order they came in
    return byKey != 0 ? byKey < 0 : left.row() < right.row();
}

} // namespace ovra::widgets
