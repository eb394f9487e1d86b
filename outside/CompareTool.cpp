#include "outside/CompareTool.h"

#include "core/Language.h"
#include "core/Text.h"
#include "outside/ComparisonProgramSearch.h"
#include "outside/TablefoldProgram.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/PathLookup.h"
#include "platform/PathText.h"
#include "platform/ProgramLauncher.h"

namespace twinfold {

namespace {

constexpr const char* kStopTitle = "Stop";

std::string startErrorText(int nPubLang)
{
    return pickText(nPubLang, "Ошибка запуска WinMergeU.exe !;;", "Error start WinMergeU.exe !;;");
}

// The path handed on. After a comparison it is the file found, byte for byte: a second look-up
// could find another file (a name that ends with a blank, a letter case that came later). A row
// read back from a table file is looked up by its trimmed fields, as the file system finds them. A
// path that names nothing (a file gone since the comparison, the marker of an entry found on
// neither side) goes as the row names it, in its folder as found: the program it is handed to says
// what is missing.
std::string foundSidePath(const WorkRow& row, int side, platform::PathLookup& lookup)
{
    const RowSide& s = row.side(side == 1 ? 1 : 2);
    std::string path = sidePath(s);
    if (path.empty())
        return path;
    // A relative path starting with "-" would be read as an option by the program: hand on full paths.
    path = platform::absolutePath(path);
    if (s.exact)
        return path;
    if (const auto found = lookup.resolve(path)) {
        // A side without a file names its folder, which keeps its trailing separator.
        if (found->status.isFolder && platform::isFolderSeparator(path.back()) &&
            !platform::isFolderSeparator(found->path.back()))
            return found->path + platform::folderSeparator();
        return found->path;
    }
    return lookup.resolveForCreate(path);
}

} // namespace

void startComparisonProgram(const std::string& program, const WorkRow& row, int nPubLang, MessageBoxes& boxes)
{
    if (program.empty()) {
        boxes.stop(kStopTitle, semicolonsToLineBreaks(
                                   startErrorText(nPubLang) +
                                   pickText(nPubLang, "Не установлена эта программа на вашем копьютере !;;",
                                            "Do not set this program on your computer as well !;;")) +
                                   notInstalledHint(nPubLang));
        return;
    }
    platform::PathLookup lookup;
    // Each path is one argument of its own: no shell splits it, so blanks, quotes or a leading "-"
    // reach the program as they stand.
    const std::vector<std::string> arguments{foundSidePath(row, 1, lookup), foundSidePath(row, 2, lookup)};
    if (isStartableProgram(program) && platform::startProgram(program, arguments))
        return;
    // Only the fixed texts use ";" as their line separator; a ";" in the program's path stays.
    boxes.stop(kStopTitle, semicolonsToLineBreaks(startErrorText(nPubLang) +
                                                  pickText(nPubLang, "Нет файла на вашем копьютере !;;",
                                                           "No file on your computer as well !;;")) +
                               program + kCrLf + kCrLf);
}

void RUNWINMERGE(const WorkRow& row, int nPubLang, MessageBoxes& boxes)
{
    startComparisonProgram(findComparisonProgram(boxes), row, nPubLang, boxes);
}

bool RUNTABLEFOLD(const WorkRow& row, int nPubLang)
{
    const std::string program = findTablefold(platform::executablePath());
    if (program.empty())
        return false;
    platform::PathLookup lookup;
    const std::string path1 = foundSidePath(row, 1, lookup), path2 = foundSidePath(row, 2, lookup);
    // Two tables to compare: a side without its file (the folder alone, or nothing) is no table.
    for (const std::string& path : {path1, path2}) {
        const platform::FileStatus status = platform::fileStatus(path);
        if (path.empty() || !status.exists || status.isFolder)
            return false;
    }
    return platform::startProgram(program, tablefoldArguments(path1, path2, nPubLang));
}

void RUNCOMPARE(const WorkRow& row, int nPubLang, MessageBoxes& boxes)
{
    const std::string tool = platform::upperText(trimmed(row.runFunc()));
    if (tool == "WINMERGE") {
        if (sidePath(row, 1).empty() && sidePath(row, 2).empty())
            return;
        RUNWINMERGE(row, nPubLang, boxes);
    } else if (tool == "TABLEFOLD") {
        if (RUNTABLEFOLD(row, nPubLang))
            return;
        boxes.stop(kStopTitle,
                   semicolonsToLineBreaks(std::string(pickText(nPubLang, "Нет пока такой программы !;;",
                                                               "There is such a program !;;")) +
                                          pickText(nPubLang, "Программа в процессе разработки !;;",
                                                   "The program is in the process of development !;;")));
    }
}

std::string RUNFILE(const WorkRow& row, int side)
{
    platform::PathLookup lookup;
    const std::string path = foundSidePath(row, side, lookup);
    if (!path.empty())
        platform::openWithAssociatedApplication(path);
    return path;
}

} // namespace twinfold
