// How the reader reads a table's records from the disk, whatever order they are asked for in: a
// stream in a few large reads, records fetched by index (a window's rows, the by-key pass) in reads
// of about their own size. Measured by the kernel's own count of this process's reads (/proc/self/io).
#include "ReaderFixture.h"
#include "support/ProcessReads.h"

#include <cstdio>
#include <random>

namespace twinfold::test::xbase {
namespace {

constexpr std::uint64_t kRecords = 20000;
constexpr std::uint64_t kRecordLength = 100;
constexpr std::uint64_t kBlock = 1 << 18; // the most a stream's read may take

std::string numbered(std::uint64_t index)
{
    char text[16];
    std::snprintf(text, sizeof text, "%09llu", static_cast<unsigned long long>(index));
    return text;
}

struct AccessCase
{
    const char* name;
    std::vector<std::uint64_t> order; // the record indices asked for, in this order
    std::uint64_t mostBytes;          // the reads may take this many bytes in all
    std::uint64_t mostCalls;          // in this many reads
};

std::vector<AccessCase> accessCases()
{
    std::vector<AccessCase> cases;
    std::vector<std::uint64_t> forward(kRecords), backward(kRecords), random, pages;
    for (std::uint64_t i = 0; i < kRecords; ++i) {
        forward[i] = i;
        backward[i] = kRecords - 1 - i;
    }
    std::mt19937_64 generator(19);
    for (int i = 0; i < 500; ++i)
        random.push_back(generator() % kRecords);
    // A window showing 40 rows, jumped about with its scroll bar.
    for (int page = 0; page < 50; ++page) {
        const std::uint64_t top = generator() % (kRecords - 40);
        for (std::uint64_t row = 0; row < 40; ++row)
            pages.push_back(top + row);
    }
    const std::uint64_t data = kRecords * kRecordLength;
    cases.push_back({"stream", forward, data + kBlock, data / kBlock + 16});
    cases.push_back({"stream backwards", backward, data + 2 * kBlock, data / kBlock + 32});
    cases.push_back({"records in any order", random, 2 * 500 * kRecordLength, 500});
    // Each page: one record, then reads that double while the rows go on: under twice the page.
    cases.push_back({"pages of a window", pages, 50 * 2 * 40 * kRecordLength, 50 * 8});
    return cases;
}

class RecordReadsTest : public ReaderTest
{
};

TEST_F(RecordReadsTest, ReadsTakeWhatTheOrderOfAccessNeeds)
{
    ProcessReads probe;
    if (!probe.measure())
        GTEST_SKIP() << "the kernel does not count this process's reads";
    TablePlan plan;
    plan.fields = {{"N", 'C', 9}, {"FILL", 'C', 90}};
    for (std::uint64_t i = 0; i < kRecords; ++i)
        plan.records.push_back(record({numbered(i), padded("", 90, '.')}));
    for (const AccessCase& access : accessCases()) {
        SCOPED_TRACE(access.name);
        const std::unique_ptr<Table> table = open(plan);
        ASSERT_TRUE(table) << m_error;
        ASSERT_EQ(table->info().recordLength, kRecordLength);
        ProcessReads before, after;
        ASSERT_TRUE(before.measure());
        std::uint64_t wrong = 0;
        for (const std::uint64_t index : access.order)
            wrong += table->record(index).substr(1, 9) != numbered(index);
        ASSERT_TRUE(after.measure());
        EXPECT_EQ(wrong, 0u);
        EXPECT_LE(after.bytes - before.bytes, access.mostBytes + ProcessReads::kOwnBytes);
        EXPECT_LE(after.calls - before.calls, access.mostCalls + ProcessReads::kOwnCalls);
    }
}

} // namespace
} // namespace twinfold::test::xbase
