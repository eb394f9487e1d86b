// The key suggested for a comparison by record number: an index tag's plain-field expression beside
// the table, or a field, whose values are non-empty and unique in both tables.
#include "TestTables.h"
#include "support/ProcessReads.h"
#include "tablefold/engine/IndexTags.h"
#include "tablefold/engine/KeySuggestion.h"

#include <gtest/gtest.h>

#include <functional>

namespace twinfold::tablefold {
namespace {

using test::TestField;
using test::TestRecord;

void put16(std::string& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void putBig32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A Clipper index: the header page (signature 6, root page, item size, key size, most items a page
// and half of them, the key expression at 22), then its root page, empty.
std::string ntxBytes(const std::string& expression, unsigned keySize = 10)
{
    std::string bytes(2048, '\0');
    put16(bytes, 0, 0x06);
    put32(bytes, 4, 1024);
    put16(bytes, 12, keySize + 8);
    put16(bytes, 14, keySize);
    const unsigned most = keySize == 0 ? 0 : (1024 - 4) / (keySize + 10) - 1;
    put16(bytes, 18, most);
    put16(bytes, 20, most / 2);
    bytes.replace(22, expression.size(), expression);
    return bytes;
}

struct CdxTag
{
    std::string name, expression;
};

// A FoxPro compound index written from its format: every header 1024 bytes on a 512-byte page (root
// node at 0, free list at 4, key length at 12, options at 14: 0x20 compact, 0x40 compound; the
// expression pool's length at 510, the expression at 512), every node a page. The tag list is a
// compact index of the tag names whose leaf entries' record numbers are the offsets of the tags'
// headers; each tag header is followed by its own (empty) root leaf.
class CdxFile
{
public:
    // The tags' headers go after the tag list's nodes, unless placed at an offset of their own.
    explicit CdxFile(std::vector<CdxTag> tags) : m_tags(std::move(tags)) {}

    std::string bytes(std::size_t leaves = 1, std::uint32_t farTag = 0) const
    {
        const std::size_t listNodes = leaves == 1 ? 1 : leaves + 1;
        std::uint32_t at = static_cast<std::uint32_t>(1024 + 512 * listNodes);
        std::vector<std::uint32_t> offsets;
        for (std::size_t t = 0; t < m_tags.size(); ++t) {
            offsets.push_back(farTag && t + 1 == m_tags.size() ? farTag : at);
            at += 1536;
        }
        std::string out(std::max<std::size_t>(at, offsets.empty() ? 0 : offsets.back() + 1536), '\0');
        header(out, 0, 1024, "", 0xE0);
        // The tag list: one root leaf, or an interior root over several leaves.
        std::vector<std::vector<std::size_t>> split(leaves);
        for (std::size_t t = 0; t < m_tags.size(); ++t)
            split[t * leaves / std::max<std::size_t>(m_tags.size(), 1)].push_back(t);
        if (leaves == 1) {
            leaf(out, 1024, 3, split[0], offsets);
        } else {
            std::string& root = out;
            put16(root, 1024, 1);
            put16(root, 1026, static_cast<unsigned>(leaves));
            put32(root, 1028, 0xFFFFFFFF);
            put32(root, 1032, 0xFFFFFFFF);
            for (std::size_t l = 0; l < leaves; ++l) {
                const std::size_t entry = 1024 + 12 + l * 18;
                const std::string last = split[l].empty() ? "" : m_tags[split[l].back()].name;
                root.replace(entry, 10, (last + std::string(10, ' ')).substr(0, 10));
                putBig32(root, entry + 10, split[l].empty() ? 0 : offsets[split[l].back()]);
                putBig32(root, entry + 14, static_cast<std::uint32_t>(1536 + 512 * l));
                leaf(out, 1536 + 512 * l, 2, split[l], offsets);
            }
        }
        for (std::size_t t = 0; t < m_tags.size(); ++t) {
            header(out, offsets[t], offsets[t] + 1024, m_tags[t].expression, 0x60);
            leaf(out, offsets[t] + 1024, 3, {}, {});
        }
        return out;
    }

private:
    static void header(std::string& out, std::size_t at, std::uint32_t root, const std::string& expression,
                       unsigned char options)
    {
        put32(out, at, root);
        put32(out, at + 4, 0xFFFFFFFF);
        put16(out, at + 12, 10);
        out[at + 14] = static_cast<char>(options);
        put16(out, at + 510, static_cast<unsigned>(expression.size() + 1));
        out.replace(at + 512, expression.size(), expression);
    }
    // A leaf: attributes (2 leaf, 3 root and leaf), the key count, no siblings, the masks and bit
    // counts, then a few bytes a key (the record number's bits as the file's size needs them, 4 of
    // duplicates, 4 of trailing blanks), the keys' own bytes from the page's end backwards.
    void leaf(std::string& out, std::size_t at, unsigned attributes, const std::vector<std::size_t>& tags,
              const std::vector<std::uint32_t>& offsets) const
    {
        const bool large = out.size() > 0x00FFFFFF;
        const unsigned recordBits = large ? 32 : 24, entryBytes = large ? 5 : 4;
        put16(out, at, attributes);
        put16(out, at + 2, static_cast<unsigned>(tags.size()));
        put32(out, at + 4, 0xFFFFFFFF);
        put32(out, at + 8, 0xFFFFFFFF);
        put32(out, at + 14, large ? 0xFFFFFFFF : 0x00FFFFFF);
        out[at + 18] = 0x0F;
        out[at + 19] = 0x0F;
        out[at + 20] = static_cast<char>(recordBits);
        out[at + 21] = 4;
        out[at + 22] = 4;
        out[at + 23] = static_cast<char>(entryBytes);
        std::size_t keyEnd = at + 512;
        for (std::size_t k = 0; k < tags.size(); ++k) {
            const std::string name = m_tags[tags[k]].name.substr(0, 10);
            const std::uint64_t trail = 10 - name.size();
            const std::uint64_t packed = offsets[tags[k]] | (trail << (recordBits + 4));
            for (unsigned b = 0; b < entryBytes; ++b)
                out[at + 24 + entryBytes * k + b] = static_cast<char>(packed >> (8 * b));
            keyEnd -= name.size();
            out.replace(keyEnd, name.size(), name);
        }
        put16(out, at + 12, static_cast<unsigned>(keyEnd - (at + 24 + entryBytes * tags.size())));
    }

    std::vector<CdxTag> m_tags;
};

std::string cdxBytes(const std::vector<std::string>& expressions)
{
    std::vector<CdxTag> tags;
    for (std::size_t i = 0; i < expressions.size(); ++i)
        tags.push_back({"TAG" + std::to_string(i + 1), expressions[i]});
    return CdxFile(tags).bytes();
}

TEST(IndexTagsTest, PlainFieldExpressions)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"CODE", {"CODE"}},
        {"code", {"CODE"}},
        {"NAME+CITY", {"NAME", "CITY"}},
        {" NAME + CITY ", {"NAME", "CITY"}},
        {"CUST->CODE", {"CODE"}},
        {"F_1+F2", {"F_1", "F2"}},
        {"UPPER(NAME)", {}},
        {"DTOS(DATE)+CODE", {}},
        {"CODE+", {}},
        {"+CODE", {}},
        {"NAME CITY", {}},
        {"STR(N,10)", {}},
        {"1CODE", {}},
        {"", {}},
        {"CODE-NAME", {}},
    };
    for (const auto& [expression, fields] : rows)
        EXPECT_EQ(plainFields(expression), fields) << '"' << expression << '"';
}

TEST(IndexTagsTest, KeyExpressionsOfIndexHeaders)
{
    EXPECT_EQ(ntxKeyExpression(ntxBytes("CODE+NAME")), "CODE+NAME");
    EXPECT_EQ(ntxKeyExpression(ntxBytes("CODE", 0)), "");
    EXPECT_EQ(ntxKeyExpression(std::string(1024, 'x')), "");
    EXPECT_EQ(ntxKeyExpression(ntxBytes("CODE").substr(0, 100)), "");
    EXPECT_EQ(cdxKeyExpressions(cdxBytes({"UPPER(NAME)", "ID", "CODE+CITY"})),
              (std::vector<std::string>{"UPPER(NAME)", "ID", "CODE+CITY"}));
    EXPECT_EQ(cdxKeyExpressions(std::string(4096, '\0')), std::vector<std::string>{});
}

// The tags a compound index lists, in its tag list's order, however the list's tree is split and
// wherever in the file the tags' headers lie; a header page that the list does not name (a tag
// deleted since) is no tag.
TEST(IndexTagsTest, CompoundIndexTagsAreFoundThroughItsTagList)
{
    const CdxFile cdx(std::vector<CdxTag>{{"BYCODE", "CODE"}, {"BYID", "ID"}, {"BYNAME", "UPPER(NAME)"}, {"PLACE", "CITY+ZIP"}});
    const std::vector<std::string> all{"CODE", "ID", "UPPER(NAME)", "CITY+ZIP"};
    EXPECT_EQ(cdxKeyExpressions(cdx.bytes()), all);
    EXPECT_EQ(cdxKeyExpressions(cdx.bytes(2)), all);
    EXPECT_EQ(cdxKeyExpressions(cdx.bytes(3)), all);
    // A tag written past the first 16 MiB of a large index.
    EXPECT_EQ(cdxKeyExpressions(cdx.bytes(1, 17u << 20)), all);
    // A deleted tag's header left on a page the list no longer points to.
    std::string stale = CdxFile(std::vector<CdxTag>{{"BYID", "ID"}}).bytes();
    const std::string old = CdxFile(std::vector<CdxTag>{{"BYID", "ID"}, {"OLD", "OLDKEY"}}).bytes();
    stale += old.substr(old.size() - 1536);
    EXPECT_EQ(cdxKeyExpressions(stale), std::vector<std::string>{"ID"});
}

// A compound index that is damaged anywhere on the way to its tags gives none: no guess, no read past
// its end, no endless walk.
TEST(IndexTagsTest, ADamagedCompoundIndexGivesNoTags)
{
    const CdxFile cdx(std::vector<CdxTag>{{"BYCODE", "CODE"}, {"BYID", "ID"}, {"BYNAME", "NAME"}});
    const std::string good = cdx.bytes();
    const std::string split = cdx.bytes(2);
    ASSERT_EQ(cdxKeyExpressions(good).size(), 3u);
    ASSERT_EQ(cdxKeyExpressions(split).size(), 3u);
    const auto with = [](std::string bytes, const std::function<void(std::string&)>& damage) {
        damage(bytes);
        return bytes;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut inside a tag's header", good.substr(0, good.size() - 2000)},
        {"root past the end", with(good, [](std::string& b) { put32(b, 0, 1u << 30); })},
        {"root off a page", with(good, [](std::string& b) { put32(b, 0, 1030); })},
        {"root on the header", with(good, [](std::string& b) { put32(b, 0, 0); })},
        {"no compound index", with(good, [](std::string& b) { b[14] = 0x20; })},
        {"more keys than a leaf holds", with(good, [](std::string& b) { put16(b, 1026, 200); })},
        {"a leaf of no entry size", with(good, [](std::string& b) { b[1024 + 23] = 0; })},
        {"a node of unknown kind", with(good, [](std::string& b) { put16(b, 1024, 9); })},
        {"a tag past the end", with(good, [](std::string& b) { put32(b, 1024 + 24, 0x00FFFE00); })},
        {"a tag on no page", with(good, [](std::string& b) { put32(b, 1024 + 24, 0x00000700); })},
        {"a tag's header not compact", with(good, [](std::string& b) { b[1536 + 14] = 0; })},
        {"a tag without an expression", with(good, [](std::string& b) { b[1536 + 512] = 0; })},
        {"an interior node pointing at itself", with(split, [](std::string& b) { putBig32(b, 1024 + 12 + 14, 1024); })},
        {"an interior node of no keys", with(split, [](std::string& b) { put16(b, 1026, 0); })},
        {"all zeros", std::string(8192, '\0')},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(cdxKeyExpressions(bytes), std::vector<std::string>{}) << name;
}

// A Clipper or Harbour index header is taken only when it is whole and consistent.
TEST(IndexTagsTest, AnNtxHeaderIsTakenOnlyWhenConsistent)
{
    const std::string good = ntxBytes("CODE+NAME");
    ASSERT_EQ(ntxKeyExpression(good), "CODE+NAME");
    const auto with = [&good](const std::function<void(std::string&)>& damage) {
        std::string bytes = good;
        damage(bytes);
        return bytes;
    };
    std::string withForClause = with([](std::string& b) { put16(b, 0, 0x07); });
    EXPECT_EQ(ntxKeyExpression(withForClause), "CODE+NAME");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another signature", with([](std::string& b) { put16(b, 0, 0x02); })},
        {"several tags in one file", with([](std::string& b) { put16(b, 0, 0x106); })},
        {"item size not the key's and 8", with([](std::string& b) { put16(b, 12, 30); })},
        {"no items a page", with([](std::string& b) { put16(b, 18, 0); })},
        {"more items than a page holds", with([](std::string& b) { put16(b, 18, 300); })},
        {"half more than all", with([](std::string& b) { put16(b, 20, 60); })},
        {"root on the header", with([](std::string& b) { put32(b, 4, 0); })},
        {"root off a page", with([](std::string& b) { put32(b, 4, 1030); })},
        {"root past the end", with([](std::string& b) { put32(b, 4, 4096); })},
        {"an expression without its end", with([](std::string& b) { b.replace(22, 256, std::string(256, 'A')); })},
        {"the root page cut", good.substr(0, 1500)},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(ntxKeyExpression(bytes), "") << name;
}

TEST(IndexTagsTest, IndexFilesBesideTheTableAnyLetterCase)
{
    test::TempFolder folder;
    const std::string table = folder.write("Calls.dbf", "");
    folder.write("CALLS.CDX", cdxBytes({"ID"}));
    folder.write("other.cdx", cdxBytes({"NOPE"})); // another table's
    folder.write("byname.NTX", ntxBytes("NAME"));
    folder.write("calls.ntx", ntxBytes("CODE"));
    EXPECT_EQ(indexKeyExpressions(table), (std::vector<std::string>{"ID", "CODE", "NAME"}));
    // Twinfold's own work table names its index after the whole table name.
    const std::string work = folder.write("work/twinfold.dbf", "");
    folder.write("work/twinfold.dbf.cdx", cdxBytes({"NN"}));
    EXPECT_EQ(indexKeyExpressions(work), std::vector<std::string>{"NN"});
}

const std::vector<TestField> kFields = {{"NAME", 'C', 8}, {"CODE", 'C', 4}, {"CITY", 'C', 6}, {"ID", 'N', 4}};

std::vector<TestRecord> records(bool blankCode)
{
    return {{{"ann", "a1", "rome", "1"}}, {{"bob", blankCode ? "" : "b1", "oslo", "2"}},
            {{"ann", "c1", "oslo", "3"}}, {{"bob", "d1", "rome", "4"}}};
}

std::optional<KeySuggestion> suggestionFor(const std::string& one, const std::string& two,
                                           const CompareOptions& options = {})
{
    std::string error;
    auto table1 = xbase::Table::open(one, {}, error);
    auto table2 = xbase::Table::open(two, {}, error);
    EXPECT_TRUE(table1 && table2) << error;
    return suggestKey(*table1, *table2, options);
}

TEST(KeySuggestionTest, TheFirstFieldThatIsNonEmptyAndUniqueInBoth)
{
    test::TempFolder folder;
    // NAME repeats; CODE is blank once in table 2; ID holds.
    const std::string one = test::writeTable(folder, "one.dbf", kFields, records(false));
    const std::string two = test::writeTable(folder, "two.dbf", kFields, records(true));
    const auto suggestion = suggestionFor(one, two);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->fields, std::vector<std::string>{"ID"});
    EXPECT_EQ(suggestion->expression, "");

    const auto unique = suggestionFor(one, one);
    ASSERT_TRUE(unique);
    EXPECT_EQ(unique->fields, std::vector<std::string>{"CODE"});
}

TEST(KeySuggestionTest, AnIndexTagsPlainFieldsComeFirst)
{
    test::TempFolder folder;
    const std::string one = test::writeTable(folder, "one.dbf", kFields, records(false));
    const std::string two = test::writeTable(folder, "two.dbf", kFields, records(false));
    // A function's expression is no key; NAME alone repeats; NAME+CITY holds.
    folder.write("one.cdx", cdxBytes({"UPPER(NAME)", "NAME", "NAME+CITY"}));
    const auto suggestion = suggestionFor(one, two);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->fields, (std::vector<std::string>{"NAME", "CITY"}));
    EXPECT_EQ(suggestion->expression, "NAME+CITY");
}

TEST(KeySuggestionTest, NoneWhenNothingIsUnique)
{
    test::TempFolder folder;
    const std::vector<TestField> fields = {{"NAME", 'C', 8}, {"OK", 'L', 1}};
    const std::vector<TestRecord> rows = {{{"ann", "T"}}, {{"ann", "F"}}};
    const std::string one = test::writeTable(folder, "one.dbf", fields, rows);
    EXPECT_FALSE(suggestionFor(one, one));
}

TEST(KeySuggestionTest, RecordsMarkedDeletedCountAsTheComparisonCountsThem)
{
    test::TempFolder folder;
    // CODE repeats, and NAME is blank, only in the record marked deleted; ID holds in every record.
    const std::vector<TestField> fields = {{"CODE", 'C', 4}, {"NAME", 'C', 6}, {"ID", 'N', 4}};
    const std::vector<TestRecord> rows = {
        {{"a1", "ann", "1"}}, {{"b1", "bob", "2"}}, {{"c1", "cy", "3"}}, {{"a1", "", "4"}, true}};
    const std::string one = test::writeTable(folder, "one.dbf", fields, rows);
    const std::string two = test::writeTable(folder, "two.dbf", fields, rows);
    const std::vector<std::pair<DeletedRecords, std::string>> cases = {
        {DeletedRecords::Show, "ID"}, {DeletedRecords::Ignore, "ID"}, {DeletedRecords::Hide, "CODE"}};
    for (const auto& [deleted, key] : cases) {
        CompareOptions options;
        options.deleted = deleted;
        const auto suggestion = suggestionFor(one, two, options);
        ASSERT_TRUE(suggestion) << static_cast<int>(deleted);
        EXPECT_EQ(suggestion->fields, std::vector<std::string>{key}) << static_cast<int>(deleted);
    }
}

TEST(KeySuggestionTest, EachTableIsReadAtMostTwiceForAllCandidates)
{
    test::ProcessReads probe;
    if (!probe.measure())
        GTEST_SKIP() << "the kernel does not count this process's reads";
    // Six fields unique up to the last record, where the first five repeat their first record's value
    // (past what the early look-up keeps, so the sorted entries must find it); the sixth holds.
    test::TempFolder folder;
    std::vector<TestField> fields;
    for (const char* name : {"A", "B", "C", "D", "E", "KEY"})
        fields.push_back({name, 'C', 10});
    std::vector<TestRecord> rows;
    constexpr int kRows = 12000;
    for (int i = 0; i < kRows; ++i) {
        TestRecord row;
        for (std::size_t f = 0; f < fields.size(); ++f)
            row.values.push_back(fields[f].name + std::to_string(i == kRows - 1 && f < 5 ? 0 : i));
        rows.push_back(row);
    }
    const std::string one = test::writeTable(folder, "one.dbf", fields, rows);
    const std::string two = test::writeTable(folder, "two.dbf", fields, rows);
    std::string error;
    auto table1 = xbase::Table::open(one, {}, error);
    auto table2 = xbase::Table::open(two, {}, error);
    ASSERT_TRUE(table1 && table2) << error;
    const std::uint64_t size = 2 * (table1->info().headerLength + std::uint64_t{kRows} * table1->info().recordLength);

    test::ProcessReads before, after;
    ASSERT_TRUE(before.measure());
    const auto suggestion = suggestKey(*table1, *table2, {});
    ASSERT_TRUE(after.measure());
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->fields, std::vector<std::string>{"KEY"});
    // Both tables once for the first candidate, once for the rest together, and the few records read
    // again to tell a repeated key: not once a candidate.
    EXPECT_LE(after.bytes - before.bytes, 2 * size + size / 4 + test::ProcessReads::kOwnBytes);
}

} // namespace
} // namespace twinfold::tablefold
