// COMPRESSFILES against Debian's zip -6 on the same files, named by the same absolute paths.
// Prints time and archive size of both for three sets: many small sources, one large source-like
// text, one file of random bytes. The files are generated in a temporary folder and removed after.

#include "Stopwatch.h"
#include "backup/ZipArchive.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using twinfold::COMPRESSFILES;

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
    // The unnamed stream closes at the end of this statement, so the file is complete when the
    // function returns. Binary mode keeps its size equal to the content's.
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Measures elapsed time, not processor time, so the work of a child process such as zip counts as
// well.
double secondsOf(const std::function<void()>& work)
{
    const auto start = twinfold::bench::Clock::now();
    work();
    return twinfold::bench::secondsSince(start);
}

struct Figures
{
    double seconds = 0;
    std::uintmax_t bytes = 0;
};

// The names reach zip through its standard input, so a thousand long paths need no room on the
// command line.
Figures runZip(const fs::path& folder, const std::vector<std::string>& files)
{
    const fs::path list = folder / "list.txt";
    {
        // The inner block closes the list before zip starts; without it the last names could still
        // lie in the stream's buffer.
        std::ofstream out(list);
        for (const auto& f : files)
            out << f << '\n';
    }
    const fs::path archive = folder / "zip.zip";
    // zip updates an archive it finds in place, which would be different work from making a new
    // one. Removing a file that does not exist is no error here.
    fs::remove(archive);
    const std::string command = "zip -6 -X -q '" + archive.string() + "' -@ < '" + list.string() + "'";
    Figures figures;
    // The time includes starting the shell and zip, which weighs most on the small set.
    figures.seconds = secondsOf([&] {
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "zip failed\n");
    });
    figures.bytes = fs::file_size(archive);
    fs::remove(archive);
    return figures;
}

Figures runCompressFiles(const fs::path& folder, const std::vector<std::string>& files)
{
    const fs::path archive = folder / "ours.zip";
    Figures figures;
    // Runs within this process, so no start of a program is timed; reading the size and removing
    // the archive stay outside the timing, as in runZip.
    figures.seconds = secondsOf([&] {
        if (COMPRESSFILES(archive.string(), files, nullptr) != twinfold::ZipResult::Written)
            std::fprintf(stderr, "COMPRESSFILES failed\n");
    });
    figures.bytes = fs::file_size(archive);
    fs::remove(archive);
    return figures;
}

void compare(const char* title, const fs::path& folder, const std::vector<std::string>& files)
{
    // zip first, then ours, then both again; the better run of each counts, so neither pays for a cold cache.
    Figures zip = runZip(folder, files);
    Figures ours = runCompressFiles(folder, files);
    const Figures zip2 = runZip(folder, files);
    const Figures ours2 = runCompressFiles(folder, files);
    // Only the times take the better run; the sizes printed are those of the first two runs.
    zip.seconds = std::min(zip.seconds, zip2.seconds);
    ours.seconds = std::min(ours.seconds, ours2.seconds);
    const double ratio = ours.seconds / zip.seconds;
    // Above zero means our archive is the larger: 1,010,000 bytes against zip's 1,000,000 gives
    // +1.0, still within the target. The sizes become double before the subtraction because an
    // unsigned difference would wrap when ours is smaller.
    const double sizeDifference = 100.0 * (static_cast<double>(ours.bytes) - static_cast<double>(zip.bytes)) /
                                  static_cast<double>(zip.bytes);
    // The target: no more than 1.2 times zip's time, the archive within 1% of zip's.
    const bool met = ratio <= 1.2 && std::abs(sizeDifference) <= 1.0;
    // The verdict is only printed; a missed target does not change the exit code.
    std::printf("%-28s zip -6: %8.3f s %12ju bytes | COMPRESSFILES: %8.3f s %12ju bytes | time x%.3f size "
                "%+.3f%% %s\n",
                title, zip.seconds, zip.bytes, ours.seconds, ours.bytes, ratio, sizeDifference,
                met ? "(target met)" : "(TARGET MISSED)");
}

} // namespace

int main()
{
    const twinfold::test::TempFolder temporary;
    const fs::path folder = temporary.path();

    SourceText text(2016);
    // Sizes come from a generator of their own, so drawing them does not shift the sequence the
    // text is made from.
    std::mt19937 sizes(7);
    std::vector<std::string> small;
    fs::create_directories(folder / "src");
    for (int i = 0; i < 1000; ++i) {
        const fs::path path = folder / "src" / ("module" + std::to_string(i) + ".prg");
        // Sizes run from 1000 to 30999 bytes.
        writeFile(path, text.lines(1000 + sizes() % 30000));
        small.push_back(path.string());
    }
    const fs::path bigText = folder / "big.prg";
    {
        std::ofstream out(bigText, std::ios::binary);
        // Written in 512 pieces of 1 MiB, so only one piece is in memory at a time.
        for (int i = 0; i < 512; ++i) {
            const std::string mib = text.lines(1 << 20);
            out.write(mib.data(), static_cast<std::streamsize>(mib.size()));
        }
    }
    const fs::path randomFile = folder / "random.bin";
    {
        std::mt19937_64 random(99);
        std::string block(1 << 20, '\0');
        std::ofstream out(randomFile, std::ios::binary);
        for (int i = 0; i < 64; ++i) {
            // Fills the block eight bytes at a step; its size must stay a multiple of 8, or the
            // last copy would run past the end.
            for (std::size_t k = 0; k < block.size(); k += 8) {
                const std::uint64_t v = random();
                std::memcpy(&block[k], &v, 8);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }

    compare("1,000 small sources", folder, small);
    compare("512 MiB source-like text", folder, {bigText.string()});
    compare("64 MiB random bytes", folder, {randomFile.string()});
    return 0;
}
