/*
 * Keeps the program's settings in an ini file named after the executable: window places, the
 * language number, and the folders, project and switches of a comparison. Each operation works out
 * the path again and goes through GETINI and WRITEINI, which load the file on every call, so an
 * edit made outside the program is seen at the next read. The only state that changes between
 * calls is m_runFolders: setRunFolders fills it, MYCONFIGLOAD lays it over what the file holds,
 * and MYCONFIGSAVE clears it.
 */
#include "config/Configuration.h"

#include "config/IniFile.h"
#include "core/DateTime.h"
#include "core/ProgramInfo.h"
#include "core/StartupPaths.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/PathText.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace twinfold {

namespace {

// Stands in when the About box gives no fifth line or that line has no text after its label.
constexpr const char* kToolkitFallback = "Qt 6 Widgets";

// iniNumber can return anything a long long holds, and a plain cast would turn a large number into
// an unrelated one. Here 3000000000 becomes 2147483647.
int clampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The slash stays when the window is empty, so the default names give sections such as
// [/FilesProcessing]. Reading and writing must both build the name here, or saved values would not
// be found again.
std::string sectionOf(const std::string& window, const std::string& suffix)
{
    return window + "/" + suffix;
}

// The About box's description lines carry a label before their text ("Operating System: ...").
std::string textAfterLabel(const std::string& line)
{
    // Only the first colon ends the label; later ones, as in a path or a time, belong to the text.
    // A line without a colon is taken whole.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return line;
    std::size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ')
        ++start;
    return line.substr(start);
}

// The index counts from 0. A line that is there but holds only its label gets the fallback too.
std::string descriptionText(const std::vector<std::string>& lines, std::size_t index, std::string fallback)
{
    if (index < lines.size() && !textAfterLabel(lines[index]).empty())
        return textAfterLabel(lines[index]);
    return fallback;
}

// The executable's folder without its trailing separator ("" for an executable in the root folder;
// "C:" for one in a drive's root on Windows).
std::string executableFolder(const std::string& executablePath)
{
    std::string folder = platform::folderOf(executablePath);
    if (!folder.empty() && platform::isFolderSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

} // namespace

std::string configFilePath(const std::string& executablePath)
{
    // The parts are joined as they come, so the folder has to arrive with its trailing separator.
    return configurationFolder(executablePath) + platform::executableBaseName(executablePath) + ".cnfg";
}

Configuration::Configuration(std::string executablePath) : m_executablePath(std::move(executablePath)) {}

std::string Configuration::filePath() const
{
    return configFilePath(m_executablePath);
}

// The block is written once: a file already there is left as it is, so its ExeName stays even if
// the program is moved later. The cleaning comes before that test and therefore runs on every
// call.
void Configuration::INIFILEYES(const std::vector<std::string>& descriptionLines) const
{
    const std::string file = filePath();
    // What a run killed while writing the file left beside it goes; a link in the file's place is
    // not ours and gets a file of our own instead (it would otherwise be written through).
    platform::removeStaleTemporaries(platform::folderOf(file));
    if (platform::fileStatus(file).exists && !platform::isSymbolicLink(file))
        return;
    const std::string block =
        std::string("[Information]\r\n") + "Program   = " + kProgramNameText + kVersionText + "\r\n" +
        "\r\n" + "ExeName   = " + m_executablePath + "\r\n" +
        "Operating System = " + descriptionText(descriptionLines, 3, operatingSystemText()) + "\r\n" +
        "Developed in   = " + descriptionText(descriptionLines, 4, kToolkitFallback) + "\r\n" +
        "Runtime        = " + descriptionText(descriptionLines, 5, runtimeText()) + "\r\n" +
        "Compiler       = " + descriptionText(descriptionLines, 6, compilerText()) + "\r\n" + "\r\n" + "\r\n";
    // The file keeps the program's code page; a path Windows-1251 lacks keeps UTF-8 so it stays whole.
    const bool fits = platform::fitsCp1251(block);
    platform::writeOwnFileWhole(file, fits ? platform::utf8ToCp1251(block) : block);
}

// A missing key reads as 0, so a section that is absent or lacks a size gives nullopt and the
// caller has to choose the place itself. Negative col and row are accepted.
std::optional<WindowRect> Configuration::INIGETPOSWINDOW(const std::string& windowName) const
{
    const std::string file = filePath();
    if (!platform::fileStatus(file).exists)
        return std::nullopt;
    WindowRect rect;
    rect.left = clampToInt(iniNumber(GETINI(windowName, "col", "0", file)));
    rect.top = clampToInt(iniNumber(GETINI(windowName, "row", "0", file)));
    rect.width = clampToInt(iniNumber(GETINI(windowName, "width", "0", file)));
    rect.height = clampToInt(iniNumber(GETINI(windowName, "height", "0", file)));
    // Only the size is tested; the window itself brings a place off the screen back inside it.
    if (rect.width <= 0 || rect.height <= 0)
        return std::nullopt;
    return rect;
}

void Configuration::INISETPOSWINDOW(const std::string& windowName, const std::string& title,
                                    const WindowRect& rect) const
{
    const std::string file = filePath();
    WRITEINI(windowName, "TitleWin", title, file);
    WRITEINI(windowName, "col", std::to_string(rect.left), file);
    WRITEINI(windowName, "row", std::to_string(rect.top), file);
    WRITEINI(windowName, "width", std::to_string(rect.width), file);
    WRITEINI(windowName, "height", std::to_string(rect.height), file);
}

// The default 2, English, applies only to a missing or empty value. Other text is not checked
// against the two known numbers: "7" gives 7 and "abc" gives 0.
int Configuration::INIGETLANGPROG(const std::string& window, const std::string& suffix) const
{
    return clampToInt(iniNumber(GETINI(sectionOf(window, suffix), "LangProg", "2", filePath())));
}

void Configuration::INISETLANGPROG(int number, const std::string& window, const std::string& suffix) const
{
    const std::string file = filePath();
    const std::string section = sectionOf(window, suffix);
    WRITEINI(section, "LangProg", std::to_string(number), file);
    // A note for whoever opens the file by hand; the number is read from LangProg alone.
    WRITEINI(section, "LangInfo", "1-Rus;2-Eng", file);
}

SettingsRecord Configuration::INIGETFILESCNF(const std::string& window, const std::string& suffix) const
{
    const std::string file = filePath();
    const std::string section = sectionOf(window, suffix);
    SettingsRecord record;
    record.folder1 = GETINI(section, "Path1", "", file);
    record.folder2 = GETINI(section, "Path2", "", file);
    record.projectFile = GETINI(section, "FileProject", "", file);
    for (std::size_t i = 0; i < record.switches.size(); ++i) {
        const std::string value =
            platform::upperText(GETINI(section, SettingsRecord::kSwitchKeys[i], "", file));
        // A switch is off only if its value holds an F in either case, so "F", "false" and ".F."
        // turn it off, while "T", "0" and a missing key leave it on.
        record.switches[i] = value.find('F') == std::string::npos;
    }
    return record;
}

void Configuration::INISETFILESCNF(const SettingsRecord& record, MessageBoxes& boxes,
                                   const std::string& title, const std::string& window,
                                   const std::string& suffix) const
{
    const std::string file = filePath();
    if (!platform::fileStatus(file).exists)
        boxes.stop("Error", "Can`t open " + file);
    const std::string section = sectionOf(window, suffix);
    WRITEINI(section, "TitleWin", title, file);
    WRITEINI(section, "DateEdit", dateText(nowLocal()), file);
    WRITEINI(section, "Path1", record.folder1, file);
    WRITEINI(section, "Path2", record.folder2, file);
    WRITEINI(section, "FileProject", record.projectFile, file);
    for (std::size_t i = 0; i < record.switches.size(); ++i)
        WRITEINI(section, SettingsRecord::kSwitchKeys[i], record.switches[i] ? "T" : "F", file);
}

// For /opt/app/bin/twinfold with nothing saved, both folders become "/opt/app/" and the project
// "/opt/app/bin". An executable in the root folder leaves an empty name and so empty defaults.
SettingsRecord Configuration::MYCONFIGLOAD() const
{
    SettingsRecord record = INIGETFILESCNF("", "FilesProcessing");
    const std::string folder = executableFolder(m_executablePath);
    const std::size_t lastSlash = platform::lastSeparator(folder);
    const std::string folderDefault =
        lastSlash == std::string::npos ? std::string() : folder.substr(0, lastSlash + 1);
    if (record.folder1.empty())
        record.folder1 = folderDefault;
    if (record.folder2.empty())
        record.folder2 = folderDefault;
    // Comes after the folder defaults, so folders from the command line replace whatever was
    // found. The project is replaced only when one was named; otherwise the saved one stays.
    if (m_runFolders) {
        record.folder1 = m_runFolders->folder1;
        record.folder2 = m_runFolders->folder2;
        if (m_runFolders->projectFile)
            record.projectFile = *m_runFolders->projectFile;
    }
    // Last, so that it also fills a project left empty by the command line.
    if (record.projectFile.empty())
        record.projectFile = folder;
    return record;
}

void Configuration::MYCONFIGSAVE(const SettingsRecord& record, MessageBoxes& boxes) const
{
    // The empty texts are title and window, in that order; with the suffix they must give the same
    // section MYCONFIGLOAD reads.
    INISETFILESCNF(record, boxes, "", "", "FilesProcessing");
    // What the user saved is what counts from now on, for this run too.
    m_runFolders.reset();
}

} // namespace twinfold
