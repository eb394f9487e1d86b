// COMPRESSFILES against Debian's `zip -6 -r` on the same folder, each run as a process of its own so
// that its time and peak memory are what the system counts for it (wait4). Two sets, as a backup
// meets them: 1,000 small text files of 1 to 20 KB, and 512 MiB of mixed files (sources, libraries,
// tables, packed data). Alternating runs, the median of each side. With --one-large, a third set: one
// 512 MiB text file, which a single deflate stream cannot spread over the cores.
//
//   zip_bench [--one-large | --mixed] [--threads N] [runs]
//
// --mixed: the mixed set alone; --threads: that many compressing threads instead of one a processor
// (a machine of N processors, where taskset would share them with what else runs).
//
// The files are generated in a temporary folder and removed after.

#include "Stopwatch.h"
#include "backup/ZipArchive.h"
#include "platform/SystemInfo.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lines that look like Harbour and C sources: keywords, identifiers, numbers and strings mixed.
class SourceText
{
public:
    // The seed fixes the whole text: std::mt19937 gives the same sequence with every standard
    // library, and the numbers are taken from it with % rather than through a distribution, whose
    // results may differ between libraries. Both archivers and later runs on other machines thus
    // get comparable input.
    explicit SourceText(unsigned seed) : m_random(seed) {}

    // Adds whole lines until the size is reached and then cuts to exactly that many bytes, so the
    // text may end inside a word and without a line end. The generator runs on between calls, so
    // each call continues the sequence instead of repeating the text before.
    std::string lines(std::size_t bytes)
    {
        static const char* words[] = {
            "LOCAL",  "RETURN",   "IF",     "ENDIF",    "FOR",   "NEXT",    "DO WHILE", "ENDDO",   "static",
            "int",    "char",     "return", "while",    "if (",  "QOut(",   "Len(",     "SubStr(", "AllTrim(",
            "nIndex", "cName",    "aList",  ":=",       "==",    "+",       "-",        "*",       "/",
            ")",      "hb_retc(", "->",     "DbSkip()", "EOF()", "FIELD->", "nPubLang", ","};
        std::string out;
        // The spare 128 bytes take the usual overshoot of the last line; a longer line only makes
        // the string grow.
        out.reserve(bytes + 128);
        while (out.size() < bytes) {
            const int indent = static_cast<int>(m_random() % 4) * 3;
            out.append(static_cast<std::size_t>(indent), ' ');
            const int count = 3 + static_cast<int>(m_random() % 9);
            for (int i = 0; i < count; ++i) {
                // The table holds 35 words, so of 48 picks 0-34 give a word, 35-41 an identifier,
                // 42-44 a number and 45-47 a quoted pair of identifiers. Words added to the table
                // take their share from the identifiers, and none of those are left once it holds
                // 42.
                const unsigned pick = m_random() % 48;
                if (pick < std::size(words))
                    out += words[pick];
                else if (pick < 42)
                    out += identifier();
                else if (pick < 45)
                    out += std::to_string(m_random() % 100000);
                else
                    out.append("\"").append(identifier()).append(" ").append(identifier()).append("\"");
                out += ' ';
            }
            out += '\n';
        }
        out.resize(bytes);
        return out;
    }

    // Fixed-width records of names, numbers and dates, as a DBF table holds them.
    std::string records(std::size_t bytes)
    {
        std::string out;
        out.reserve(bytes + 128);
        while (out.size() < bytes) {
            std::string record = identifier() + " " + identifier();
            record.resize(40, ' ');
            record += std::to_string(m_random() % 1000000);
            record.resize(52, ' ');
            record += "2016" + std::to_string(10 + m_random() % 3) + std::to_string(10 + m_random() % 18);
            record += (m_random() % 2) ? "T" : "F";
            out += record;
        }
        out.resize(bytes);
        return out;
    }

    // Machine code stands in as bytes from a small alphabet with runs: it deflates to about half.
    std::string binary(std::size_t bytes)
    {
        std::string out(bytes, '\0');
        for (std::size_t i = 0; i < bytes;) {
            const unsigned char value = static_cast<unsigned char>(m_random() % 64);
            const std::size_t run = 1 + m_random() % 3;
            for (std::size_t k = 0; k < run && i < bytes; ++k)
                out[i++] = static_cast<char>(value);
        }
        return out;
    }

    std::string random(std::size_t bytes)
    {
        std::string out(bytes, '\0');
        for (std::size_t k = 0; k + 4 <= bytes; k += 4) {
            const std::uint32_t v = m_random();
            std::memcpy(&out[k], &v, 4);
        }
        return out;
    }

private:
    std::string identifier()
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
        std::string s;
        const int length = 3 + static_cast<int>(m_random() % 10);
        // The - 1 keeps the array's closing NUL out of the choice.
        for (int i = 0; i < length; ++i)
            s += letters[m_random() % (sizeof letters - 1)];
        return s;
    }

    std::mt19937 m_random;
};

void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

struct Run
{
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    std::uintmax_t bytes = 0;
};

// Starts the program and waits for it; its time, processor time and peak memory as the system counts them.
Run runProcess(const std::vector<std::string>& arguments, const std::string& folder)
{
    const auto start = twinfold::bench::Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = twinfold::bench::secondsSince(start);
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed (status %d)\n", arguments[0].c_str(), status);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Side
{
    std::vector<double> seconds, cpu;
    long peakKiB = 0;
    std::uintmax_t bytes = 0;

    void add(const Run& run)
    {
        seconds.push_back(run.seconds);
        cpu.push_back(run.cpuSeconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
};

// The files under folder in a stable order, by absolute path, for COMPRESSFILES's list.
std::vector<std::string> filesUnder(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void compare(const char* title, const fs::path& work, const std::string& set, double target, int runs,
             int threads)
{
    const fs::path list = work / (set + ".list");
    {
        std::ofstream out(list);
        for (const std::string& file : filesUnder(work / set))
            out << file << '\n';
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path zipArchive = work / "zip.zip";
    const fs::path ourArchive = work / "ours.zip";
    Side zip, ours;
    std::uintmax_t sourceBytes = 0;
    for (const std::string& file : filesUnder(work / set))
        sourceBytes += fs::file_size(file);
    // One unmeasured pass each brings the files into the cache for both.
    runProcess({self, "--compress", list.string(), ourArchive.string(), std::to_string(threads)}, work.string());
    for (int i = 0; i < runs; ++i) {
        fs::remove(zipArchive);
        zip.add(runProcess({"zip", "-6", "-r", "-q", "-X", zipArchive.string(), set}, work.string()));
        zip.bytes = fs::file_size(zipArchive);
        fs::remove(ourArchive);
        ours.add(runProcess({self, "--compress", list.string(), ourArchive.string(), std::to_string(threads)}, work.string()));
        ours.bytes = fs::file_size(ourArchive);
    }
    fs::remove(zipArchive);
    fs::remove(ourArchive);
    const double ratio = median(ours.seconds) / median(zip.seconds);
    std::printf("%s (%ju bytes, %u processors, %u compressing threads)\n", title, sourceBytes,
                twinfold::platform::usableProcessors(),
                threads > 0 ? static_cast<unsigned>(threads) : twinfold::platform::usableProcessors());
    std::printf("  zip -6 -r:     %8.3f s (processor %8.3f s) peak %7ld KiB archive %12ju bytes\n",
                median(zip.seconds), median(zip.cpu), zip.peakKiB, zip.bytes);
    std::printf("  COMPRESSFILES: %8.3f s (processor %8.3f s) peak %7ld KiB archive %12ju bytes\n",
                median(ours.seconds), median(ours.cpu), ours.peakKiB, ours.bytes);
    std::printf("  time x%.3f (target at most x%.2f) %s; archive %+.3f%%\n", ratio, target,
                ratio <= target ? "target met" : "TARGET MISSED",
                100.0 * (static_cast<double>(ours.bytes) - static_cast<double>(zip.bytes)) /
                    static_cast<double>(zip.bytes));
}

void makeSmallSet(const fs::path& folder)
{
    SourceText text(2016);
    std::mt19937 sizes(7);
    for (int i = 0; i < 1000; ++i)
        writeFile(folder / ("src" + std::to_string(i % 10)) / ("module" + std::to_string(i) + ".prg"),
                  text.lines(1024 + sizes() % (19 * 1024)));
}

// 512 MiB as a project holds it: many sources, some libraries, many tables, some packed data.
void makeMixedSet(const fs::path& folder)
{
    SourceText text(21);
    std::mt19937 sizes(3);
    std::uintmax_t total = 0;
    const auto add = [&](const fs::path& path, const std::string& content) {
        writeFile(folder / path, content);
        total += content.size();
    };
    for (int i = 0; i < 2000; ++i)
        add("src/" + std::to_string(i % 20) + "/m" + std::to_string(i) + (i % 3 ? ".prg" : ".c"),
            text.lines(1024 + sizes() % (60 * 1024)));
    for (int i = 0; i < 40; ++i)
        add("lib/l" + std::to_string(i) + ".lib", text.binary((512 << 10) + sizes() % (3 << 20)));
    for (int i = 0; i < 8; ++i)
        add("pack/p" + std::to_string(i) + ".zip", text.random((4 << 20) + sizes() % (12 << 20)));
    const std::uintmax_t target = std::uintmax_t(512) << 20;
    for (int i = 0; total < target; ++i)
        add("data/t" + std::to_string(i) + ".dbf",
            text.records(std::min<std::uintmax_t>(target - total, (4 << 20) + sizes() % (12 << 20))));
}

void makeOneLargeSet(const fs::path& folder)
{
    SourceText text(2016);
    fs::create_directories(folder);
    std::ofstream out(folder / "big.prg", std::ios::binary);
    for (int i = 0; i < 512; ++i) {
        const std::string mib = text.lines(1 << 20);
        out.write(mib.data(), static_cast<std::streamsize>(mib.size()));
    }
}

// The measured side: one archive of the listed files, as the backup dialog writes it.
int compressList(const char* listFile, const char* archive, unsigned threads)
{
    std::vector<std::string> files;
    std::ifstream in(listFile);
    for (std::string line; std::getline(in, line);)
        files.push_back(line);
    twinfold::ZipWriting writing;
    writing.threads = threads;
    return twinfold::COMPRESSFILES(archive, files, nullptr, true, true, "", {}, writing) == twinfold::ZipResult::Written
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--compress") == 0)
        return compressList(argv[2], argv[3], static_cast<unsigned>(std::atoi(argv[4])));
    bool oneLarge = false, onlyMixed = false;
    int threads = 0;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--one-large") == 0)
            oneLarge = true;
        else if (std::strcmp(argv[i], "--mixed") == 0)
            onlyMixed = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    const twinfold::test::TempFolder temporary;
    const fs::path work = temporary.path();
    if (!onlyMixed) {
        makeSmallSet(work / "small");
        compare("1,000 small text files of 1-20 KB", work, "small", 1.0, runs, threads);
        fs::remove_all(work / "small");
    }
    makeMixedSet(work / "mixed");
    compare("512 MiB of mixed files", work, "mixed", 0.35, runs, threads);
    fs::remove_all(work / "mixed");
    if (oneLarge && !onlyMixed) {
        makeOneLargeSet(work / "large");
        compare("one 512 MiB text file (one deflate stream: one processor)", work, "large", 1.2, runs, threads);
    }
    return 0;
}
