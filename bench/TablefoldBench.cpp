// tablefold_bench [records [folder]]: the table comparison on 2 x 1,000,000 records of 180 bytes (11 fields),
// table 2 made from table 1 with 10,000 records changed, 5,000 inserted at the end and 0.5 % deleted
// and packed away. Each run goes in a child process of its own, whose peak memory is its own:
// - by record number against a bare loop that reads both tables once through the same reader;
// - by key against SQLite's `sqldiff --primarykey` on the same tables loaded into SQLite (when
//   sqldiff and sqlite3 are there: package sqlite3-tools).
// Times are the best of three runs. With a folder, the tables are written there and kept (for a
// profiler's run of the program itself), and nothing is timed.
#include "Stopwatch.h"
#include "support/TempFolder.h"
#include "tablefold/engine/Comparison.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace twinfold;
using namespace twinfold::tablefold;

namespace {

struct BenchField
{
    const char* name;
    char type;
    int length;
    int decimals;
};

// 1 + 179 bytes a record.
constexpr BenchField kFields[] = {
    {"ID", 'N', 10, 0},    {"NAME", 'C', 30, 0},   {"CITY", 'C', 20, 0},    {"STREET", 'C', 40, 0},
    {"ZIP", 'C', 6, 0},    {"PHONE", 'C', 15, 0},  {"BIRTH", 'D', 8, 0},    {"BALANCE", 'N', 12, 2},
    {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 10, 0},   {"NOTE", 'C', 27, 0},
};

struct Row
{
    long id;
    int version; // changes the values that follow from the id
};

std::string field(const char* format, long a, long b, int length, bool right = false)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    std::string value(text);
    value.resize(std::min<std::size_t>(value.size(), static_cast<std::size_t>(length)));
    const std::string padding(static_cast<std::size_t>(length) - value.size(), ' ');
    return right ? padding + value : value + padding;
}

std::string recordOf(const Row& row)
{
    const long id = row.id, v = row.version;
    std::string r(1, ' ');
    r += field("%ld", id, 0, 10, true);
    r += field("Customer %ld %ld", id * 7919 % 100003, v, 30);
    r += field("City %ld", id % 977, 0, 20);
    r += field("%ld Long Street Name, flat %ld", id % 311, id % 97 + v, 40);
    r += field("%06ld", id * 31 % 1000000, 0, 6);
    r += field("+7 495 %07ld", id * 13 % 10000000, 0, 15);
    r += field("%04ld%02ld", 1950 + id % 50, id % 12 + 1, 6) + field("%02ld", id % 28 + 1, 0, 2);
    r += field("%ld.%02ld", id * 17 % 1000000, (id + v) % 100, 12, true);
    r += (id + v) % 3 ? "T" : "F";
    r += field("C%09ld", id * 104729 % 1000000007, 0, 10);
    r += field("note %ld", id % 1000 + v, 0, 27);
    return r;
}

void writeTable(const std::string& path, const std::vector<Row>& rows)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const std::size_t count = sizeof kFields / sizeof kFields[0];
    std::string header(32, '\0');
    header[0] = 0x03;
    header[1] = 124;
    header[2] = 1;
    header[3] = 1;
    const std::uint32_t records = static_cast<std::uint32_t>(rows.size());
    std::memcpy(&header[4], &records, 4);
    const std::uint16_t headerLength = static_cast<std::uint16_t>(32 + 32 * count + 1), recordLength = 180;
    std::memcpy(&header[8], &headerLength, 2);
    std::memcpy(&header[10], &recordLength, 2);
    header[29] = static_cast<char>(0xC9);
    for (const BenchField& f : kFields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        d[17] = static_cast<char>(f.decimals);
        header += d;
    }
    header += '\x0D';
    std::fwrite(header.data(), 1, header.size(), file);
    for (const Row& row : rows) {
        const std::string r = recordOf(row);
        if (r.size() != recordLength) {
            std::fprintf(stderr, "record of %zu bytes\n", r.size());
            std::exit(1);
        }
        std::fwrite(r.data(), 1, r.size(), file);
    }
    std::fputc(0x1A, file);
    std::fclose(file);
}

// The same rows as CSV for SQLite, ID first as its primary key.
void writeCsv(const std::string& path, const std::vector<Row>& rows)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (const Row& row : rows) {
        const std::string r = recordOf(row);
        std::size_t at = 1;
        for (std::size_t i = 0; i < sizeof kFields / sizeof kFields[0]; ++i) {
            std::string value = r.substr(at, static_cast<std::size_t>(kFields[i].length));
            at += static_cast<std::size_t>(kFields[i].length);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            std::size_t first = value.find_first_not_of(' ');
            value = first == std::string::npos ? "" : value.substr(first);
            std::fprintf(file, i ? ",\"%s\"" : "%s", value.c_str());
        }
        std::fputc('\n', file);
    }
    std::fclose(file);
}

std::unique_ptr<xbase::Table> openOrExit(const std::string& path)
{
    std::string error;
    auto table = xbase::Table::open(path, {}, error);
    if (!table) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return table;
}

struct Measure
{
    double seconds = 0;
    long peakKiB = 0;
    std::string note;
};

// Runs work in a child process: its wall time (it writes it into a pipe) and its peak resident size.
template <typename Work> Measure inChild(Work work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        char note[256] = {};
        const auto start = bench::Clock::now();
        work(note);
        const double seconds = bench::secondsSince(start);
        if (::write(pipeFds[1], &seconds, sizeof seconds) < 0 || ::write(pipeFds[1], note, sizeof note) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    Measure measure;
    char note[256] = {};
    if (::read(pipeFds[0], &measure.seconds, sizeof measure.seconds) != sizeof measure.seconds
        || ::read(pipeFds[0], note, sizeof note) < 0)
        measure.seconds = -1;
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    measure.peakKiB = usage.ru_maxrss;
    measure.note = note;
    return measure;
}

template <typename Work> Measure best(int runs, Work work)
{
    Measure result;
    for (int i = 0; i < runs; ++i) {
        Measure m = inChild(work);
        if (i == 0 || m.seconds < result.seconds)
            result.seconds = m.seconds;
        result.peakKiB = std::max(result.peakKiB, m.peakKiB);
        result.note = m.note;
    }
    return result;
}

void compareIn(const std::string& one, const std::string& two, bool byKey, char* note)
{
    CompareOptions options;
    if (byKey)
        options.key = {"ID"};
    std::string error;
    auto comparison = Comparison::run(openOrExit(one), openOrExit(two), options, nullptr, error);
    if (!comparison) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    const Summary& s = comparison->summary();
    std::snprintf(note, 256, "same %llu, changed %llu, only1 %llu, only2 %llu",
                  static_cast<unsigned long long>(s.same), static_cast<unsigned long long>(s.changed),
                  static_cast<unsigned long long>(s.only1), static_cast<unsigned long long>(s.only2));
}

bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Both tables into SQLite databases one.db and two.db, ID their primary key, as sqldiff wants them.
void loadIntoSqlite(const test::TempFolder& folder, const std::vector<Row>& rows1, const std::vector<Row>& rows2)
{
    std::string columns = "ID INTEGER PRIMARY KEY";
    for (std::size_t i = 1; i < sizeof kFields / sizeof kFields[0]; ++i)
        columns += std::string(", ") + kFields[i].name + (kFields[i].type == 'N' ? " REAL" : " TEXT");
    for (const auto& [rows, name] : {std::pair{&rows1, "one"}, std::pair{&rows2, "two"}}) {
        const std::string csv = folder.path(std::string(name) + ".csv"), db = folder.path(std::string(name) + ".db");
        writeCsv(csv, *rows);
        const std::string command = "sqlite3 '" + db + "' 'CREATE TABLE t(" + columns + ");' '.import --csv " + csv + " t'";
        if (std::system(command.c_str()) != 0) {
            std::printf("sqlite3 could not load %s\n", csv.c_str());
            std::exit(1);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long changed = records / 100, inserted = records / 200, removed = records / 200;
    test::TempFolder folder;
    std::vector<Row> rows1, rows2;
    rows1.reserve(static_cast<std::size_t>(records));
    for (long id = 1; id <= records; ++id)
        rows1.push_back({id, 0});
    // Spread over the table: every (records / removed)-th record packed away, others changed.
    std::mt19937 random(19);
    std::vector<int> edit(static_cast<std::size_t>(records), 0);
    for (long i = 0; i < removed;) {
        const auto at = static_cast<std::size_t>(random() % static_cast<unsigned long>(records));
        if (!edit[at]) {
            edit[at] = 1;
            ++i;
        }
    }
    for (long i = 0; i < changed;) {
        const auto at = static_cast<std::size_t>(random() % static_cast<unsigned long>(records));
        if (!edit[at]) {
            edit[at] = 2;
            ++i;
        }
    }
    for (std::size_t i = 0; i < rows1.size(); ++i)
        if (edit[i] != 1)
            rows2.push_back({rows1[i].id, edit[i] == 2 ? 1 : 0});
    for (long i = 1; i <= inserted; ++i)
        rows2.push_back({records + i, 0});
    const std::string one = folder.path("one.dbf"), two = folder.path("two.dbf");
    writeTable(one, rows1);
    writeTable(two, rows2);
    if (argc > 2) {
        writeTable(std::string(argv[2]) + "/one.dbf", rows1);
        writeTable(std::string(argv[2]) + "/two.dbf", rows2);
        return 0;
    }
    std::printf("tables: %ld and %zu records of 180 bytes (11 fields): %ld changed, %ld inserted, %ld deleted and packed\n",
                records, rows2.size(), changed, inserted, removed);

    bool withSqlite = true;
    if (!haveProgram("sqldiff") || !haveProgram("sqlite3")) {
        std::printf("sqldiff: not installed (apt-get install sqlite3-tools sqlite3), skipped\n");
        withSqlite = false;
    }
    if (withSqlite)
        loadIntoSqlite(folder, rows1, rows2);
    // The parent holds nothing big while the children run: their peak is their own.
    std::vector<Row>().swap(rows1);
    std::vector<Row>().swap(rows2);
    std::vector<int>().swap(edit);

    // Warm the page cache, so every run reads from memory.
    best(1, [&](char*) {
        auto a = openOrExit(one), b = openOrExit(two);
    });
    const Measure read = best(3, [&](char* note) {
        auto a = openOrExit(one), b = openOrExit(two);
        unsigned long sum = 0;
        for (auto* table : {a.get(), b.get()})
            for (std::uint64_t i = 0; i < table->info().recordCount; ++i)
                sum += static_cast<unsigned char>(table->record(i)[1]);
        std::snprintf(note, 256, "checksum %lu", sum);
    });
    const Measure byRecord = best(3, [&](char* note) { compareIn(one, two, false, note); });
    std::printf("read both tables once:  %.3f s, peak %ld MB\n", read.seconds, read.peakKiB / 1024);
    std::printf("by record number:       %.3f s, peak %ld MB (%s); %.2f times the read (target 3)\n",
                byRecord.seconds, byRecord.peakKiB / 1024, byRecord.note.c_str(), byRecord.seconds / read.seconds);
    const Measure byKey = best(3, [&](char* note) { compareIn(one, two, true, note); });
    const double keyBound = 64.0 + 2.0 * (10 + 8) * static_cast<double>(records) / (1024 * 1024);
    std::printf("by key ID:              %.3f s, peak %ld MB (%s); target peak %.0f MB\n", byKey.seconds,
                byKey.peakKiB / 1024, byKey.note.c_str(), keyBound);

    const std::string sqldiff = "sqldiff --primarykey '" + folder.path("one.db") + "' '" + folder.path("two.db") + "' > /dev/null";
    if (!withSqlite)
        return 0;
    const Measure sql = best(3, [&](char*) {
        if (std::system(sqldiff.c_str()) != 0)
            std::exit(1);
    });
    std::printf("sqldiff --primarykey:   %.3f s; by key takes %.2f of its time (target 0.25)\n", sql.seconds,
                byKey.seconds / sql.seconds);
    return 0;
}
