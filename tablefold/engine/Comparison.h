#pragma once

#include "dbf/Table.h"
#include "tablefold/engine/CompareOptions.h"
#include "tablefold/engine/ComparisonError.h"
#include "tablefold/engine/Progress.h"
#include "tablefold/engine/Structure.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The comparison of two tables, record by record: each pair of records is kept as its state and its
// two record numbers only, and the values are decoded on demand from the tables, which the comparison
// holds open. So a view can show a million pairs by index without running the comparison again.
namespace twinfold::tablefold {

enum class PairState : std::uint8_t
{
    Same,
    Changed,
    Only1,    // the record is in table 1 alone
    Only2,
    Deleted1, // both are there and only table 1's is marked deleted
    Deleted2,
    Hidden,   // by record number with --deleted hide: both records marked deleted, left out
};

const char* pairStateName(PairState state); // "same", "changed", "only1", ...

inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

struct RecordPair
{
    std::uint32_t record1 = kNoRecord; // 0-based record indices, kNoRecord on a side that has none
    std::uint32_t record2 = kNoRecord;
    PairState state = PairState::Same;
};

struct Summary
{
    std::uint64_t same = 0, changed = 0, only1 = 0, only2 = 0, deleted1 = 0, deleted2 = 0;
    std::uint64_t differing() const { return changed + only1 + only2 + deleted1 + deleted2; }
    void count(PairState state);
};

// The state that the records' presence and deletion marks give a pair, or nothing when their values
// decide (same or changed).
std::optional<PairState> presenceState(bool has1, bool deleted1, bool has2, bool deleted2, DeletedRecords mode);

class Comparison
{
public:
    // Compares two open tables; nullptr with error set when the options name a field that is not
    // there or a memo field as key, or a temporary file for sorting cannot be written.
    static std::unique_ptr<Comparison> run(std::unique_ptr<xbase::Table> one, std::unique_ptr<xbase::Table> two,
                                           const CompareOptions& options, Progress* progress, ComparisonError& why);
    // The same, with the reason in English (englishText(why)).
    static std::unique_ptr<Comparison> run(std::unique_ptr<xbase::Table> one, std::unique_ptr<xbase::Table> two,
                                           const CompareOptions& options, Progress* progress, std::string& error);

    xbase::Table& table(int side) { return side == 1 ? *m_one : *m_two; }
    const xbase::TableInfo& info(int side) const { return side == 1 ? m_one->info() : m_two->info(); }
    const CompareOptions& options() const { return m_options; }
    const Structure& structure() const { return m_structure; }
    bool byKey() const { return !m_key.empty(); }
    const std::vector<FieldPair>& keyFields() const { return m_key; }
    // Records whose key an earlier record of the same table has already (by key only).
    std::uint64_t repeatedKeys(int side) const { return side == 1 ? m_repeated1 : m_repeated2; }

    // Every pair, the same ones too: by record number one per record number, by key in key order.
    std::uint64_t pairCount() const;
    RecordPair pair(std::uint64_t row) const;
    // The pairs that differ, in the order of the pairs.
    std::uint64_t differenceCount() const;
    std::uint64_t differenceRow(std::uint64_t index) const;
    RecordPair difference(std::uint64_t index) const { return pair(differenceRow(index)); }
    const Summary& summary() const { return m_summary; }
    // The structure or the records differ.
    bool differs() const { return !m_structure.changes.empty() || m_summary.differing() > 0; }

    // Decoding on demand. The fields (positions into structure().common) whose values differ.
    std::vector<int> changedFields(const RecordPair& pair);
    // A field (index into that table's fields) of a record (0-based) of table side.
    xbase::Value value(int side, std::uint32_t record, int field);
    // Whether the record is marked deleted.
    bool deleted(int side, std::uint32_t record);

private:
    Comparison(std::unique_ptr<xbase::Table> one, std::unique_ptr<xbase::Table> two, const CompareOptions& options);
    void compareByRecord(Progress* progress);
    bool compareByKey(Progress* progress, ComparisonError& why);

    std::unique_ptr<xbase::Table> m_one, m_two;
    CompareOptions m_options;
    Structure m_structure;
    std::vector<FieldPair> m_key;
    Summary m_summary;
    std::uint64_t m_repeated1 = 0, m_repeated2 = 0;
    // By record number: the record numbers of the differing pairs and their states (five bytes a
    // difference), and those of the hidden ones; the other pairs are the same and take nothing.
    std::uint64_t m_rows = 0, m_count1 = 0, m_count2 = 0;
    std::vector<std::uint32_t> m_differingRecords;
    std::vector<PairState> m_differingStates;
    std::vector<std::uint32_t> m_hiddenRecords;
    // By key: every pair, and the positions of the differing ones.
    std::vector<RecordPair> m_pairs;
    std::vector<std::uint64_t> m_differenceRows;
};

} // namespace twinfold::tablefold
