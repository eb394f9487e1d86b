// Peak memory of Compare for the largest projects an input file can make: at the 64 MiB read limit
// of lines that name all seven extensions (refused: more entries than the table holds), and the
// largest projects that are accepted (99,999 entries of short lines, and of long Windows-1251 lines
// that grow three times when read). Each case runs in a child process of its own, whose peak
// resident size the kernel reports; the target is under 1 GB for every input file.
#include "Stopwatch.h"
#include "config/Configuration.h"
#include "BenchFiles.h"
#include "core/CompareCommand.h"
#include "core/FileTypePictures.h"
#include "core/WorkTable.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace twinfold;

namespace {

constexpr std::uint64_t kReadLimit = 64u << 20;
const char* const kAllSeven = ".prg.ch.c.rc.lib.bak.dbf";

class CountingBoxes : public MessageBoxes
{
public:
    void stop(const std::string&, const std::string& text) override { last = text; }
    void information(const std::string&, const std::string& text) override { last = text; }
    std::string last;
};

class NoHooks : public CompareHooks
{
public:
    void disableCommands() override {}
    void enableCommands() override {}
};

// Lines "f<n>" + padding + extensions (the seven make each line seven entries), until the file
// holds `lines` lines or reaches `bytes`.
void writeProject(const std::string& path, long lines, std::uint64_t bytes, const std::string& padding,
                  const std::string& extensions)
{
    std::ofstream out(path, std::ios::binary);
    std::uint64_t written = 0;
    for (long i = 0; i < lines; ++i) {
        const std::string line =
            std::string("f").append(std::to_string(i)).append(padding).append(extensions).append("\n");
        if (written + line.size() > bytes)
            break;
        out << line;
        written += line.size();
    }
}

struct Outcome
{
    bool accepted = false;
    int rows = 0;
    double seconds = 0;
};

// Runs one Compare in this process: the settings file names the project and two empty folders.
Outcome runCompare(const test::TempFolder& root, const std::string& project)
{
    Configuration configuration(root.path("app/twinfold"));
    CountingBoxes boxes;
    SettingsRecord record;
    record.folder1 = root.path("one");
    record.folder2 = root.path("two");
    record.projectFile = project;
    configuration.MYCONFIGSAVE(record, boxes);
    WorkTable table;
    table.open(root.path("work") + "/", "twinfold.dbf");
    bench::HandlePictures pictures;
    NoHooks hooks;
    CompareContext context{configuration.MYCONFIGLOAD(), table, pictures, boxes, hooks, 2};
    const auto start = bench::Clock::now();
    Outcome outcome;
    outcome.accepted = CHECKPATHPROJECT(context);
    outcome.seconds = bench::secondsSince(start);
    outcome.rows = table.count();
    return outcome;
}

void runCase(const char* label, long lines, std::uint64_t bytes, const std::string& padding,
             const std::string& extensions = kAllSeven)
{
    test::TempFolder root;
    for (const char* folder : {"app", "one", "two", "work"})
        root.folder(folder);
    const std::string project = root.path("proj.hbp");
    writeProject(project, lines, bytes, padding, extensions);
    const auto size = std::filesystem::file_size(project);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        // A case that ran away would take the machine with it: stop it at 4 GiB.
        const rlimit limit{4ull << 30, 4ull << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        ::close(pipeEnds[0]);
        Outcome outcome;
        try {
            outcome = runCompare(root, project);
        } catch (const std::bad_alloc&) {
            outcome.rows = -1;
        }
        if (::write(pipeEnds[1], &outcome, sizeof outcome) != sizeof outcome)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    Outcome outcome{};
    const bool reported = ::read(pipeEnds[0], &outcome, sizeof outcome) == sizeof outcome;
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    std::printf("%-44s %8.1f MiB  %-8s %6d rows  %6.2f s  peak %7.1f MiB\n", label,
                static_cast<double>(size) / (1 << 20),
                !reported ? "died" : outcome.rows < 0 ? "no mem" : outcome.accepted ? "accepted" : "refused",
                outcome.rows, outcome.seconds, static_cast<double>(usage.ru_maxrss) / 1024);
}

} // namespace

int main()
{
    std::printf("%-44s %12s  %-8s %11s  %8s  %s\n", "project", "file", "result", "table", "time", "memory");
    // The table holds 20 blank rows before a refused Compare and keeps them.
    runCase("2.6 MB, seven extensions a line", 1000000, 2600000, "");
    runCase("at the read limit, seven extensions a line", 100000000, kReadLimit - 1, "");
    runCase("99,999 entries, short lines", 14285, kReadLimit, "");
    // 14,285 lines of about 4,600 bytes in Windows-1251: each "\xB9" (No.) becomes three bytes.
    runCase("99,999 entries, long Windows-1251 lines", 14285, kReadLimit - 1, std::string(4600, '\xB9'));
    // The same with the long part as a folder: every entry asks for a folder of its own.
    runCase("99,999 entries, long folder parts", 14285, kReadLimit - 1, std::string(4600, '\xB9') + "/");
    // Folder parts just short enough to be looked up, all different: 99,999 lines of one extension.
    runCase("99,999 entries, 99,999 folders of 600 bytes", 99999, kReadLimit - 1,
            std::string("/").append(600, 'd').append("/"), ".prg");
    return 0;
}
