#include "tablefold/engine/Comparison.h"

#include "dbf/FieldValue.h"
#include "tablefold/engine/KeyFormat.h"
#include "tablefold/engine/RecordComparer.h"
#include "tablefold/engine/SortedEntries.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace twinfold::tablefold {

namespace {

constexpr std::uint64_t kProgressStep = 1 << 16;
// Below this many records a second thread costs more than it saves.
constexpr std::uint64_t kParallelFrom = 1 << 17;

// The same table opened again, read in the code page the first open took.
std::unique_ptr<xbase::Table> reopen(const xbase::Table& table)
{
    xbase::OpenOptions options;
    options.codePage = table.info().codePage.number;
    std::string error;
    return xbase::Table::open(table.info().path, options, error);
}

std::uint32_t recordOfEntry(const char* entry, std::size_t keyWidth)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry + keyWidth);
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The (key, record number) entries of one table, sorted. Runs on a thread of its own for table 2.
struct KeyPass
{
    // progress is told by the thread of table 1 alone, of both tables' records read.
    bool run(int side, xbase::Table& table, const KeyFormat& format, DeletedRecords deleted,
             std::atomic<std::uint64_t>& done, Progress* progress, std::uint64_t total)
    {
        const std::uint64_t count = table.info().recordCount;
        std::vector<char> entry(format.width() + 4);
        std::uint64_t told = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (i > 0 && i % kProgressStep == 0) {
                done.fetch_add(kProgressStep, std::memory_order_relaxed);
                told += kProgressStep;
                if (progress)
                    progress->advanced(done.load(std::memory_order_relaxed), total);
            }
            const std::string_view record = table.record(i);
            if (deleted == DeletedRecords::Hide && xbase::Table::isDeleted(record))
                continue;
            format.write(side, table, record, entry.data());
            const auto number = static_cast<std::uint32_t>(i);
            char* at = entry.data() + format.width();
            at[0] = static_cast<char>(number >> 24);
            at[1] = static_cast<char>(number >> 16);
            at[2] = static_cast<char>(number >> 8);
            at[3] = static_cast<char>(number);
            if (!entries.add(entry.data())) {
                failure = entries.failure();
                return false;
            }
        }
        done.fetch_add(count - told, std::memory_order_relaxed);
        if (!entries.finish()) {
            failure = entries.failure();
            return false;
        }
        return true;
    }
    SortedEntries entries;
    std::optional<ComparisonError> failure;
};

} // namespace

const char* pairStateName(PairState state)
{
    switch (state) {
    case PairState::Same: return "same";
    case PairState::Changed: return "changed";
    case PairState::Only1: return "only1";
    case PairState::Only2: return "only2";
    case PairState::Deleted1: return "deleted1";
    case PairState::Deleted2: return "deleted2";
    case PairState::Hidden: return "hidden";
    }
    return "";
}

void Summary::count(PairState state)
{
    switch (state) {
    case PairState::Same: ++same; break;
    case PairState::Changed: ++changed; break;
    case PairState::Only1: ++only1; break;
    case PairState::Only2: ++only2; break;
    case PairState::Deleted1: ++deleted1; break;
    case PairState::Deleted2: ++deleted2; break;
    case PairState::Hidden: break;
    }
}

std::optional<PairState> presenceState(bool has1, bool deleted1, bool has2, bool deleted2, DeletedRecords mode)
{
    if (mode == DeletedRecords::Hide) {
        has1 = has1 && !deleted1;
        has2 = has2 && !deleted2;
    }
    if (!has1 && !has2)
        return PairState::Hidden;
    if (!has2)
        return PairState::Only1;
    if (!has1)
        return PairState::Only2;
    if (mode == DeletedRecords::Show && deleted1 != deleted2)
        return deleted1 ? PairState::Deleted1 : PairState::Deleted2;
    return std::nullopt;
}

Comparison::Comparison(std::unique_ptr<xbase::Table> one, std::unique_ptr<xbase::Table> two,
                       const CompareOptions& options)
    : m_one(std::move(one)), m_two(std::move(two)), m_options(options)
{
}

std::unique_ptr<Comparison> Comparison::run(std::unique_ptr<xbase::Table> one, std::unique_ptr<xbase::Table> two,
                                            const CompareOptions& options, Progress* progress, std::string& error)
{
    ComparisonError why;
    std::unique_ptr<Comparison> comparison = run(std::move(one), std::move(two), options, progress, why);
    if (!comparison)
        error = englishText(why);
    return comparison;
}

std::unique_ptr<Comparison> Comparison::run(std::unique_ptr<xbase::Table> one, std::unique_ptr<xbase::Table> two,
                                            const CompareOptions& options, Progress* progress, ComparisonError& why)
{
    using Code = ComparisonErrorCode;
    for (const auto& [table, side] : {std::pair{one.get(), 1}, std::pair{two.get(), 2}}) {
        const xbase::TableInfo& info = table->info();
        if (info.recordCount >= kNoRecord) {
            why = {Code::TooManyRecords, {info.path}};
            return nullptr;
        }
        for (const auto* names : {&options.key, &options.ignore})
            for (const std::string& name : *names)
                if (findField(info, name) < 0) {
                    why = {Code::NoSuchField, {info.path, name, std::to_string(side)}};
                    return nullptr;
                }
        // A memo field holds a block number, not its value; its text or bytes are no fixed-width key.
        for (const std::string& name : options.key) {
            const xbase::Field& field = info.fields[static_cast<std::size_t>(findField(info, name))];
            if (xbase::isMemoField(field)) {
                why = {Code::KeyFieldIsMemo, {field.name, std::string(1, field.type)}};
                return nullptr;
            }
        }
    }
    for (const std::string& name : options.key)
        for (const std::string& ignored : options.ignore)
            if (sameFieldName(name, ignored)) {
                why = {Code::KeyFieldIgnored, {name}};
                return nullptr;
            }
    std::unique_ptr<Comparison> comparison(new Comparison(std::move(one), std::move(two), options));
    comparison->m_structure = compareStructure(comparison->info(1), comparison->info(2), options.ignore);
    for (const std::string& name : options.key)
        comparison->m_key.push_back({findField(comparison->info(1), name), findField(comparison->info(2), name)});
    if (comparison->byKey()) {
        if (!comparison->compareByKey(progress, why))
            return nullptr;
    } else {
        comparison->compareByRecord(progress);
    }
    return comparison;
}

void Comparison::compareByRecord(Progress* progress)
{
    RecordComparer comparer(*m_one, *m_two, m_structure.common, m_options);
    const std::uint64_t count1 = info(1).recordCount, count2 = info(2).recordCount;
    m_rows = std::max(count1, count2);
    m_count1 = count1;
    m_count2 = count2;
    for (std::uint64_t i = 0; i < m_rows; ++i) {
        if (progress && (i & (kProgressStep - 1)) == 0 && i > 0)
            progress->advanced(2 * i, count1 + count2);
        const std::string_view record1 = i < count1 ? m_one->record(i) : std::string_view();
        const std::string_view record2 = i < count2 ? m_two->record(i) : std::string_view();
        const std::optional<PairState> presence =
            presenceState(i < count1, xbase::Table::isDeleted(record1), i < count2, xbase::Table::isDeleted(record2),
                          m_options.deleted);
        const PairState state =
            presence ? *presence : (comparer.same(record1, record2) ? PairState::Same : PairState::Changed);
        m_summary.count(state);
        if (state == PairState::Same)
            continue;
        if (state == PairState::Hidden) {
            m_hiddenRecords.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        m_differingRecords.push_back(static_cast<std::uint32_t>(i));
        m_differingStates.push_back(state);
    }
    if (progress)
        progress->advanced(count1 + count2, count1 + count2);
}

bool Comparison::compareByKey(Progress* progress, ComparisonError& why)
{
    const KeyFormat format(info(1), info(2), m_key, m_options);
    const std::uint64_t count1 = info(1).recordCount, count2 = info(2).recordCount;
    const std::uint64_t total = 2 * (count1 + count2);
    std::atomic<std::uint64_t> done{0};
    {
        KeyPass pass1{SortedEntries(format.width() + 4, m_options.sortMemoryBytes), {}};
        KeyPass pass2{SortedEntries(format.width() + 4, m_options.sortMemoryBytes), {}};
        bool ok2 = false;
        std::thread second([&] { ok2 = pass2.run(2, *m_two, format, m_options.deleted, done, nullptr, total); });
        const bool ok1 = pass1.run(1, *m_one, format, m_options.deleted, done, progress, total);
        // Table 1's pass ends first or last; either way the progress goes on until table 2's does.
        second.join();
        if (!ok1 || !ok2) {
            why = !ok1 ? *pass1.failure : *pass2.failure;
            return false;
        }
        if (progress)
            progress->advanced(done.load(), total);

        // Both in key order: equal keys pair, in record order when a key repeats.
        const std::size_t width = format.width();
        const char* a = pass1.entries.next();
        const char* b = pass2.entries.next();
        std::vector<char> last1, last2; // the previous key of each table, to count repeated ones
        const auto repeated = [width](std::vector<char>& last, const char* entry) {
            const bool same = !last.empty() && std::memcmp(last.data(), entry, width) == 0;
            last.assign(entry, entry + width);
            return same;
        };
        while (a || b) {
            const int order = !a ? 1 : !b ? -1 : std::memcmp(a, b, width);
            RecordPair pair;
            if (order <= 0) {
                pair.record1 = recordOfEntry(a, width);
                m_repeated1 += repeated(last1, a);
            }
            if (order >= 0) {
                pair.record2 = recordOfEntry(b, width);
                m_repeated2 += repeated(last2, b);
            }
            pair.state = order < 0 ? PairState::Only1 : order > 0 ? PairState::Only2 : PairState::Same;
            m_pairs.push_back(pair);
            if (order <= 0)
                a = pass1.entries.next();
            if (order >= 0)
                b = pass2.entries.next();
        }
        if (pass1.entries.failure() || pass2.entries.failure()) {
            why = pass1.entries.failure() ? *pass1.entries.failure() : *pass2.entries.failure();
            return false;
        }
    }

    // The paired records in table 1's order, so that table 1 is read straight through and table 2
    // nearly so when both keep much the same order.
    std::vector<std::uint32_t> pairOfRecord1(count1, kNoRecord);
    for (std::size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].record1 != kNoRecord && m_pairs[i].record2 != kNoRecord)
            pairOfRecord1[m_pairs[i].record1] = static_cast<std::uint32_t>(i);
    const std::uint64_t before = done.load();
    const auto comparePairs = [&](xbase::Table& one, xbase::Table& two, std::uint64_t from, std::uint64_t to,
                                  Progress* told) {
        RecordComparer comparer(one, two, m_structure.common, m_options);
        for (std::uint64_t r1 = from; r1 < to; ++r1) {
            if (told && ((r1 - from) & (kProgressStep - 1)) == 0 && r1 > from)
                told->advanced(before + (total - before) * (r1 - from) / (to - from), total);
            const std::uint32_t index = pairOfRecord1[r1];
            if (index == kNoRecord)
                continue;
            RecordPair& pair = m_pairs[index];
            const std::string_view record1 = one.record(pair.record1);
            const std::string_view record2 = two.record(pair.record2);
            const std::optional<PairState> presence = presenceState(
                true, xbase::Table::isDeleted(record1), true, xbase::Table::isDeleted(record2), m_options.deleted);
            pair.state = presence ? *presence : (comparer.same(record1, record2) ? PairState::Same : PairState::Changed);
        }
    };
    // Large tables: the second half on a thread of its own, through the tables opened once more
    // (a table object reads through one buffer and serves one thread).
    std::unique_ptr<xbase::Table> second1 = count1 >= kParallelFrom ? reopen(*m_one) : nullptr;
    std::unique_ptr<xbase::Table> second2 = second1 ? reopen(*m_two) : nullptr;
    if (second1 && second2 && second1->info().recordCount == count1 && second2->info().recordCount == count2) {
        const std::uint64_t middle = count1 / 2;
        std::thread half([&] { comparePairs(*second1, *second2, middle, count1, nullptr); });
        comparePairs(*m_one, *m_two, 0, middle, progress);
        half.join();
    } else {
        comparePairs(*m_one, *m_two, 0, count1, progress);
    }
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        m_summary.count(m_pairs[i].state);
        if (m_pairs[i].state != PairState::Same)
            m_differenceRows.push_back(i);
    }
    if (progress)
        progress->advanced(total, total);
    return true;
}

std::uint64_t Comparison::pairCount() const
{
    return byKey() ? m_pairs.size() : m_rows;
}

RecordPair Comparison::pair(std::uint64_t row) const
{
    if (byKey())
        return m_pairs[row];
    const auto number = static_cast<std::uint32_t>(row);
    const auto found = std::lower_bound(m_differingRecords.begin(), m_differingRecords.end(), number);
    if (found != m_differingRecords.end() && *found == number) {
        const PairState state = m_differingStates[static_cast<std::size_t>(found - m_differingRecords.begin())];
        // A side past its table's end, or left out by --deleted hide, has no record in the pair.
        const bool has1 = row < m_count1 && state != PairState::Only2;
        const bool has2 = row < m_count2 && state != PairState::Only1;
        return {has1 ? number : kNoRecord, has2 ? number : kNoRecord, state};
    }
    if (std::binary_search(m_hiddenRecords.begin(), m_hiddenRecords.end(), number))
        return {number, number, PairState::Hidden};
    return {number, number, PairState::Same};
}

std::uint64_t Comparison::differenceCount() const
{
    return byKey() ? m_differenceRows.size() : m_differingRecords.size();
}

std::uint64_t Comparison::differenceRow(std::uint64_t index) const
{
    return byKey() ? m_differenceRows[index] : m_differingRecords[index];
}

std::vector<int> Comparison::changedFields(const RecordPair& pair)
{
    if (pair.record1 == kNoRecord || pair.record2 == kNoRecord)
        return {};
    RecordComparer comparer(*m_one, *m_two, m_structure.common, m_options);
    return comparer.changedFields(m_one->record(pair.record1), m_two->record(pair.record2));
}

xbase::Value Comparison::value(int side, std::uint32_t record, int field)
{
    xbase::Table& source = table(side);
    return source.value(source.info().fields[static_cast<std::size_t>(field)], source.record(record));
}

bool Comparison::deleted(int side, std::uint32_t record)
{
    return xbase::Table::isDeleted(table(side).record(record));
}

} // namespace twinfold::tablefold
