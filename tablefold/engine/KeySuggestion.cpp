#include "tablefold/engine/KeySuggestion.h"

#include "platform/FileHandles.h"
#include "tablefold/engine/IndexTags.h"
#include "tablefold/engine/KeyFormat.h"
#include "tablefold/engine/SortedEntries.h"
#include "tablefold/engine/Structure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

namespace twinfold::tablefold {

namespace {

// The sort memory of all candidates together; each takes its share, and spills past it.
constexpr std::size_t kCandidateMemory = std::size_t{32} << 20;
// The first records of each candidate are also kept in a hash map, so that a field that repeats early
// (most fields that are no key do) is given up, and its memory freed, before the end of the table.
constexpr std::size_t kEarlyEntries = std::size_t{1} << 16;
constexpr std::size_t kLeastEarlyEntries = 256;
constexpr std::uint32_t kLongestKeyField = 64;
// An entry: the hash of the key's bytes, then the record number, both big-endian, so that equal keys
// sort next to each other whatever their width; equal hashes are told apart by the keys themselves.
constexpr std::size_t kEntrySize = 12;

bool suitable(const xbase::Field& field)
{
    static constexpr char kTypes[] = "CNFDI+YT@";
    return !field.hidden() && field.length <= kLongestKeyField && std::strchr(kTypes, field.type) && field.type != '\0';
}

// A candidate's entries as they come, in a bounded memory and past it in a scratch file (gone once
// closed, platform::scratchFile), unsorted: most candidates are never looked through, since an earlier
// one holds, so they are not sorted until they are.
class EntryLog
{
public:
    explicit EntryLog(std::size_t memory) : m_limit(std::max<std::size_t>(memory / kEntrySize, 1024) * kEntrySize) {}
    ~EntryLog()
    {
        if (m_file)
            std::fclose(m_file);
    }
    EntryLog(const EntryLog&) = delete;
    EntryLog& operator=(const EntryLog&) = delete;

    bool add(const char* entry)
    {
        m_buffer.append(entry, kEntrySize);
        return m_buffer.size() < m_limit || spill();
    }
    // The entries handed to a sort of their own, finished; nullptr when the file cannot be read back.
    std::unique_ptr<SortedEntries> sorted()
    {
        auto entries = std::make_unique<SortedEntries>(kEntrySize, kCandidateMemory);
        if (m_file) {
            std::rewind(m_file);
            std::string chunk(m_limit, '\0');
            for (std::size_t got; (got = std::fread(chunk.data(), kEntrySize, m_limit / kEntrySize, m_file)) > 0;)
                for (std::size_t i = 0; i < got; ++i)
                    if (!entries->add(chunk.data() + i * kEntrySize))
                        return nullptr;
            if (std::ferror(m_file))
                return nullptr;
        }
        for (std::size_t at = 0; at < m_buffer.size(); at += kEntrySize)
            if (!entries->add(m_buffer.data() + at))
                return nullptr;
        m_buffer = {};
        return entries->finish() ? std::move(entries) : nullptr;
    }

private:
    bool spill()
    {
        if (!m_file)
            m_file = platform::scratchFile();
        const bool written = m_file && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) == m_buffer.size();
        m_buffer.clear();
        return written;
    }

    std::size_t m_limit;
    std::string m_buffer;
    std::FILE* m_file = nullptr;
};

struct Candidate
{
    KeySuggestion suggestion;
    KeyFormat format;
    bool holds = true; // not yet found empty or repeated
    std::unique_ptr<EntryLog> entries[2]; // of table 1 and table 2, looked through at the end
    std::unordered_map<std::uint64_t, std::uint32_t> early; // hash -> the first record with it
    std::size_t earlyLimit = 0;
};

class UniquenessPass
{
public:
    UniquenessPass(int side, xbase::Table& table, const CompareOptions& options)
        : m_side(side), m_table(table), m_options(options)
    {
    }

    // Reads the table once for every candidate that still holds: gives up those whose key is empty in
    // it or repeats early, and gathers the others' entries, to be looked through at the end.
    void run(std::vector<std::unique_ptr<Candidate>>& candidates)
    {
        std::vector<Candidate*> live;
        for (const auto& candidate : candidates)
            if (candidate->holds)
                live.push_back(candidate.get());
        if (live.empty())
            return;
        const std::uint64_t count = m_table.info().recordCount;
        if (count > 0xFFFFFFFFu) {
            for (Candidate* candidate : live)
                giveUp(*candidate);
            return;
        }
        // Both tables' entries of every candidate may be kept at once.
        const std::size_t memory = std::max<std::size_t>(kCandidateMemory / (2 * live.size()), 1 << 16);
        const std::size_t earlyLimit = std::max(kLeastEarlyEntries, kEarlyEntries / live.size());
        for (Candidate* candidate : live) {
            candidate->entries[m_side - 1] = std::make_unique<EntryLog>(memory);
            candidate->early.clear();
            candidate->earlyLimit = earlyLimit;
        }
        std::vector<char> key;
        char entry[kEntrySize];
        for (std::uint64_t i = 0; i < count && !live.empty(); ++i) {
            const std::string_view record = m_table.record(i);
            if (m_options.deleted == DeletedRecords::Hide && xbase::Table::isDeleted(record))
                continue;
            const auto number = static_cast<std::uint32_t>(i);
            for (Candidate* candidate : live) {
                key.resize(candidate->format.width());
                if (!candidate->format.write(m_side, m_table, record, key.data())) {
                    giveUp(*candidate);
                    continue;
                }
                const std::uint64_t hash = hashOf(key);
                if (candidate->early.size() < candidate->earlyLimit) {
                    const auto [found, added] = candidate->early.try_emplace(hash, number);
                    if (!added && sameKey(*candidate, found->second, key)) {
                        giveUp(*candidate);
                        continue;
                    }
                }
                for (int b = 0; b < 8; ++b)
                    entry[b] = static_cast<char>(hash >> (56 - 8 * b));
                for (int b = 0; b < 4; ++b)
                    entry[8 + b] = static_cast<char>(number >> (24 - 8 * b));
                if (!candidate->entries[m_side - 1]->add(entry))
                    giveUp(*candidate); // the spill could not be written: no answer for this one
            }
            live.erase(std::remove_if(live.begin(), live.end(), [](Candidate* c) { return !c->holds; }), live.end());
        }
        for (Candidate* candidate : live)
            candidate->early = {};
    }

    // The gathered entries looked through for a key that repeats (equal hashes of equal keys).
    bool noRepeatedKey(Candidate& candidate)
    {
        const std::unique_ptr<EntryLog> log = std::move(candidate.entries[m_side - 1]);
        const std::unique_ptr<SortedEntries> entries = log ? log->sorted() : nullptr;
        if (!entries)
            return false;
        std::vector<std::uint32_t> sameHash; // the records of the current run of equal hashes
        char last[8] = {};
        std::vector<char> key(candidate.format.width());
        for (const char* at = entries->next(); at; at = entries->next()) {
            std::uint32_t record = 0;
            for (int b = 0; b < 4; ++b)
                record = (record << 8) | static_cast<unsigned char>(at[8 + b]);
            if (sameHash.empty() || std::memcmp(last, at, 8) != 0) {
                sameHash.assign(1, record);
                std::memcpy(last, at, 8);
                continue;
            }
            candidate.format.write(m_side, m_table, m_table.record(record), key.data());
            for (const std::uint32_t earlier : sameHash)
                if (sameKey(candidate, earlier, key))
                    return false;
            sameHash.push_back(record);
        }
        return entries->error().empty();
    }

private:
    static std::uint64_t hashOf(const std::vector<char>& key)
    {
        return std::hash<std::string_view>{}(std::string_view(key.data(), key.size()));
    }

    static void giveUp(Candidate& candidate)
    {
        candidate.holds = false;
        candidate.entries[0].reset();
        candidate.entries[1].reset();
        candidate.early = {};
    }

    // Whether an earlier record of the table has the key (its record read again, by its number).
    bool sameKey(const Candidate& candidate, std::uint32_t record, const std::vector<char>& key)
    {
        std::vector<char> other(candidate.format.width());
        return candidate.format.write(m_side, m_table, m_table.record(record), other.data())
               && std::memcmp(other.data(), key.data(), key.size()) == 0;
    }

    int m_side;
    xbase::Table& m_table;
    const CompareOptions& m_options;
};

// The first candidate whose key is non-empty and unique in both tables, read once each for all. The
// entries are sorted and looked through in the candidates' order, and only until one holds: the
// others' are dropped unsorted.
std::optional<KeySuggestion> firstThatHolds(xbase::Table& one, xbase::Table& two,
                                            std::vector<std::unique_ptr<Candidate>>& candidates,
                                            const CompareOptions& options)
{
    UniquenessPass pass1(1, one, options), pass2(2, two, options);
    pass1.run(candidates);
    pass2.run(candidates);
    for (const auto& candidate : candidates)
        if (candidate->holds && pass1.noRepeatedKey(*candidate) && pass2.noRepeatedKey(*candidate))
            return candidate->suggestion;
    return std::nullopt;
}

// A candidate of these fields, unless a field is missing from a table or an earlier one has them.
void addCandidate(xbase::Table& one, xbase::Table& two, const std::vector<std::string>& fields,
                  const std::string& expression, const CompareOptions& options,
                  std::vector<std::unique_ptr<Candidate>>& candidates)
{
    std::vector<FieldPair> pairs;
    for (const std::string& name : fields) {
        const FieldPair pair{findField(one.info(), name), findField(two.info(), name)};
        if (pair.field1 < 0 || pair.field2 < 0)
            return;
        pairs.push_back(pair);
    }
    if (pairs.empty())
        return;
    const auto samePairs = [&pairs](const std::vector<FieldPair>& other) {
        return std::equal(pairs.begin(), pairs.end(), other.begin(), other.end(), [](const FieldPair& a, const FieldPair& b) {
            return a.field1 == b.field1 && a.field2 == b.field2;
        });
    };
    for (const auto& candidate : candidates)
        if (samePairs(candidate->format.fields()))
            return;
    candidates.push_back(std::unique_ptr<Candidate>(
        new Candidate{KeySuggestion{fields, expression}, KeyFormat(one.info(), two.info(), pairs, options), true, {}, {}, 0}));
}

} // namespace

bool isUniqueKey(xbase::Table& one, xbase::Table& two, const std::vector<std::string>& fields,
                 const CompareOptions& options)
{
    std::vector<std::unique_ptr<Candidate>> candidates;
    addCandidate(one, two, fields, {}, options, candidates);
    return !candidates.empty() && firstThatHolds(one, two, candidates, options).has_value();
}

std::optional<KeySuggestion> suggestKey(xbase::Table& one, xbase::Table& two, const CompareOptions& options)
{
    const auto ignored = [&](const std::string& name) {
        return std::any_of(options.ignore.begin(), options.ignore.end(),
                           [&](const std::string& i) { return sameFieldName(i, name); });
    };
    std::vector<std::unique_ptr<Candidate>> candidates;
    for (const xbase::Table* table : {&one, &two})
        for (const std::string& expression : indexKeyExpressions(table->info().path)) {
            const std::vector<std::string> fields = plainFields(expression);
            if (!fields.empty() && std::none_of(fields.begin(), fields.end(), ignored))
                addCandidate(one, two, fields, expression, options, candidates);
        }
    std::vector<const xbase::Field*> fields;
    for (const xbase::Field& field : one.info().fields) {
        const int other = findField(two.info(), field.name);
        if (suitable(field) && other >= 0 && suitable(two.info().fields[static_cast<std::size_t>(other)])
            && !ignored(field.name))
            fields.push_back(&field);
    }
    std::stable_partition(fields.begin(), fields.end(), [](const xbase::Field* f) { return f->type == '+'; });
    for (const xbase::Field* field : fields)
        addCandidate(one, two, {field->name}, {}, options, candidates);
    if (candidates.empty())
        return std::nullopt;
    // The first candidate (an index tag, an auto-increment field) holds in most tables: it is read
    // alone, at the cost of one key a record, and only when it fails do the others share one more read
    // of each table. Every candidate in one read costs a key of each a record even when the first holds.
    std::vector<std::unique_ptr<Candidate>> first;
    first.push_back(std::move(candidates.front()));
    candidates.erase(candidates.begin());
    if (auto found = firstThatHolds(one, two, first, options))
        return found;
    return firstThatHolds(one, two, candidates, options);
}

} // namespace twinfold::tablefold
