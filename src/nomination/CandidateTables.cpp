/*
 * Turns the schema's tables that carry a record into one list, built on first use and kept for the
 * life of the program. The other queries filter, rank or search that list and hand out pointers
 * into it, which stay valid because it is never changed after it is built. Load order comes from
 * the list itself, while the export and wipe orders are sorted anew on each call.
 */
#include "CandidateTables.h"

#include "Schema.h"

#include <algorithm>
#include <climits>

namespace ovra::nomination {

namespace {

// Takes the rank field as a member pointer, so one routine serves both orders. Rank 0 means left
// out: ranks 3, 0, 1 give the tables ranked 1 and 3. Tables sharing a rank come in no guaranteed
// order, as std::sort is not stable.
std::vector<const CandidateTable *> ranked(int CandidateTable::*rank)
{
    std::vector<const CandidateTable *> out;
    for (const CandidateTable &t : CandidateTables::all())
        if (t.*rank > 0)
            out.push_back(&t);
    std::sort(out.begin(), out.end(), [rank](const auto *a, const auto *b) { return a->*rank < b->*rank; });
    return out;
}

CandidateTable::Shape shapeOf(const QString &word)
{
    if (word == QLatin1String("master"))
        return CandidateTable::Master;
    if (word == QLatin1String("companion"))
        return CandidateTable::Companion;
    if (word == QLatin1String("list"))
        return CandidateTable::List;
    // Any other word, a misspelt one included, ends here and so gets a row limit of 0.
    return CandidateTable::Unused;
}

CandidateTable entry(const db::SchemaTable &source)
{
    // Dereferenced unchecked: the caller must pass only tables that have a record, as all() does.
    const db::SchemaRecordPlace &place = *source.record;
    CandidateTable table;
    table.table = source.name;
    table.setName = place.setName;
    table.key = place.key;
    table.shape = shapeOf(place.shape);
    table.exportRank = place.exportRank;
    table.wipeRank = place.wipeRank;
    table.loadRank = place.loadRank;
    switch (table.shape) {
    case CandidateTable::Master:
    case CandidateTable::Companion:
        // The shape fixes the limit here; a rowLimit in the schema counts only for a List.
        table.rowLimit = 1;
        break;
    case CandidateTable::List:
        table.rowLimit = source.rowLimit;
        break;
    case CandidateTable::Unused:
        table.rowLimit = 0;
        break;
    }
    for (const db::SchemaColumn &column : source.columns)
        if (column.required) {
            table.required << column.name;
            if (!column.starred)
                table.unstarred << column.name;
        }
    table.caption = source.caption;
    return table;
}

} // namespace

const std::vector<CandidateTable> &CandidateTables::all()
{
    static const std::vector<CandidateTable> tables = [] {
        std::vector<CandidateTable> out;
        for (const db::SchemaTable &source : db::Schema::delivered().tables())
            if (source.record)
                out.push_back(entry(source));
        // the editor's sets in their load order, then the tables it does not load
        std::stable_sort(out.begin(), out.end(), [](const CandidateTable &a, const CandidateTable &b) {
            // Rank 0 is compared as the largest value, so ranks 0, 2, 1 become 1, 2, 0; the stable
            // sort leaves unloaded tables in schema order.
            return (a.loadRank == 0 ? INT_MAX : a.loadRank) < (b.loadRank == 0 ? INT_MAX : b.loadRank);
        });
        return out;
    }();
    return tables;
}

std::vector<const CandidateTable *> CandidateTables::editorSets()
{
    std::vector<const CandidateTable *> out;
    for (const CandidateTable &t : all())
        if (!t.setName.isEmpty())
            out.push_back(&t);
    return out;
}

std::vector<const CandidateTable *> CandidateTables::companions()
{
    std::vector<const CandidateTable *> out;
    for (const CandidateTable &t : all())
        if (t.shape == CandidateTable::Companion)
            out.push_back(&t);
    return out;
}

std::vector<const CandidateTable *> CandidateTables::exportedChildren() { return ranked(&CandidateTable::exportRank); }

std::vector<const CandidateTable *> CandidateTables::wipeOrder() { return ranked(&CandidateTable::wipeRank); }

const CandidateTable *CandidateTables::find(const QString &table)
{
    for (const CandidateTable &t : all())
        if (t.table == table)
            return &t;
    return nullptr;
}

const CandidateTable *CandidateTables::bySet(const QString &setName)
{
    // Unloaded tables have an empty setName, so without the first test an empty argument would
    // match one of them.
    for (const CandidateTable &t : all())
        if (!setName.isEmpty() && t.setName == setName)
            return &t;
    return nullptr;
}

} // namespace ovra::nomination
