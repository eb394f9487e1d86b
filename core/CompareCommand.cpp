#include "core/CompareCommand.h"

#include "core/Comparison.h"
#include "core/Language.h"
#include "core/ProjectReader.h"
#include "core/Text.h"
#include "platform/Codepage.h"
#include "platform/Memory.h"
#include "platform/PathLookup.h"

#include <algorithm>

namespace twinfold {

namespace {

constexpr const char* kStopTitle = "Stop";

// The "or" of the empty-setting message stands right-aligned in 20 characters.
std::string orLine(int nPubLang)
{
    return padLeft(pickText(nPubLang, "или", "or"), 20);
}

std::string settingsHint(int nPubLang)
{
    return pickText(nPubLang, "Установите правильно настройки !", "Set the correct settings!");
}

// Windows names its files with "\"; a setting typed that way still names its file last.
std::string fileNamePart(const std::string& path)
{
    // The last separator of either kind counts: "c:\work/demo.txt" gives "demo.txt". A path
    // without one comes back whole, and a path that ends in one gives an empty name.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool existsAsFile(platform::PathLookup& lookup, const std::string& path)
{
    // An empty result means nothing was found, so it is tested before the status is read. A folder
    // that bears the project's name does not count as the file.
    const auto found = lookup.resolve(path);
    return found && !found->status.isFolder;
}

bool existsAsFolder(platform::PathLookup& lookup, const std::string& path)
{
    const auto found = lookup.resolve(path);
    return found && found->status.isFolder;
}

} // namespace

// The numbers 1 to 7 are the ones CHECKPATHPROJECT passes to its refuse helper, so both must
// change together. Only message 7 uses loweredFileName.
std::string projectCheckMessage(int messageNumber, int nPubLang, const SettingsRecord& settings,
                                const std::string& loweredFileName)
{
    const bool ru = isRussian(nPubLang);
    switch (messageNumber) {
    case 1:
        // All three settings are listed whichever is empty, so the blank one shows beside those
        // already filled in.
        return joinLines({ru ? "Нет данных для: " : "No data to:", "",
                          (ru ? "Папка 1 - " : "Folder 1 -") + settings.folder1, "", orLine(nPubLang), "",
                          (ru ? "Папка 2 - " : "Folder 2 -") + settings.folder2, "", orLine(nPubLang), "",
                          (ru ? "Проект - " : "The project - ") + settings.projectFile, "",
                          ru ? "Не могу продолжить !" : "Can not continue!"});
    case 2:
        return joinLines({ru ? "Не определён файла проекта !" : "Do not defined the project file!",
                          settings.projectFile, "", settingsHint(nPubLang)});
    case 3:
        return joinLines({ru ? "Не определёна \"Папка 1\" !" : "Is not defined \"Folder 1\" !",
                          settings.folder1, "", settingsHint(nPubLang)});
    case 4:
        return joinLines({ru ? "Не определёна \"Папка 2\" !" : "Is not defined \"Folder 2\" !",
                          settings.folder2, "", settingsHint(nPubLang)});
    case 5:
        return joinLines({ru ? "Нет данных для обработки !" : "No data processing for!", "",
                          ru ? "Настройте параметры в" : "Adjust the settings in",
                          ru ? " \"Обработка типов файлов внутри проекта\" !"
                             : " \"Processing file types within the project\" !",
                          "", ru ? "Не могу продолжить !" : "I can not continue!"});
    case 6:
        return joinLines({ru ? "Обработка  \"Проекты (.bc)\" не реализована !"
                             : "Processing  \"Projects(.bc)\" is not implemented !",
                          "", ru ? "Сделайте самостоятельно !" : "Make your own!"});
    case 7:
        return joinLines(
            {(ru ? "Не могу обработать файл " : "I can not process the file ") + loweredFileName + " !", "",
             ru ? "Сделайте самостоятельно !" : "Make your own!"});
    // An unknown number gives an empty text.
    default:
        return {};
    }
}

std::string tooManyEntriesMessage(int nPubLang, std::size_t entryCount)
{
    const bool ru = isRussian(nPubLang);
    const std::string count = std::to_string(entryCount);
    const std::string limit = std::to_string(kMaxProjectEntries);
    return joinLines({ru ? "Слишком много файлов в проекте !" : "Too many files in the project!", "",
                      (ru ? "Файлов в проекте: " : "Files in the project: ") + count,
                      (ru ? "Таблица вмещает не более: " : "The table holds at most: ") + limit, "",
                      ru ? "Не могу продолжить !" : "Can not continue!"});
}

bool CHECKPATHPROJECT(CompareContext& context)
{
    const int lang = context.nPubLang;
    const SettingsRecord& settings = context.settings;
    auto refuse = [&](int messageNumber, const std::string& loweredFileName = "") {
        context.boxes.stop(kStopTitle, projectCheckMessage(messageNumber, lang, settings, loweredFileName));
        return false;
    };

    if (settings.folder1.empty() || settings.folder2.empty() || settings.projectFile.empty())
        return refuse(1);
    // Every path is found as Windows would find it: exact first, then without regard to case.
    platform::PathLookup lookup;
    if (!existsAsFile(lookup, settings.projectFile))
        return refuse(2);
    if (!existsAsFolder(lookup, settings.folder1))
        return refuse(3);
    if (!existsAsFolder(lookup, settings.folder2))
        return refuse(4);
    if (std::none_of(settings.switches.begin(), settings.switches.end(), [](bool on) { return on; }))
        return refuse(5);

    std::vector<std::string> extensions;
    for (std::size_t i = 0; i < settings.switches.size(); ++i)
        if (settings.switches[i])
            extensions.emplace_back(SettingsRecord::kExtensions[i]);

    // The kind is told from the lowered text, folders included, as the user's Windows names read.
    const std::string lowered = platform::lowerText(settings.projectFile);
    if (contains(lowered, ".bc"))
        return refuse(6);
    int kind = kUnknownProject;
    if (contains(lowered, ".hbp"))
        kind = kBuildProject;
    else if (contains(lowered, ".lst"))
        kind = kListFile;
    else
        return refuse(7, fileNamePart(lowered));

    context.hooks.disableCommands();
    std::size_t total = 0;
    FileFailure unread;
    bool written = true;
    {
        // The file is opened by the name as written: on Linux the lowered name may be another file.
        ProjectEntries entries = LOADPROJECT(kind, settings.projectFile, extensions, &total, &unread);
        if (!unread.failed() && total <= kMaxProjectEntries) {
            sortEntries(entries);
            try {
                SAVEDBF(entries, settings.folder1, settings.folder2, context.table, context.pictures, lang,
                        &context.hooks);
            } catch (const TableError& error) {
                if (!error.failure().failed())
                    throw;
                // A full or failing working folder: the table keeps the last Compare's rows.
                written = false;
                context.hooks.enableCommands();
                context.boxes.stop(kStopTitle, tableNotWrittenMessage(lang, error.failure()));
            }
        }
    }
    // The entries, their sort keys and the file's text were many small blocks.
    platform::giveBackFreedMemory();
    if (!written)
        return false;
    context.hooks.enableCommands();
    if (unread.failed()) {
        // An empty table would tell the user nothing; the last Compare's rows stay.
        context.boxes.stop(kStopTitle, projectNotReadMessage(lang, unread));
        return false;
    }
    if (total > kMaxProjectEntries) {
        // Refused before a row is built: the table and the bar stay as they were.
        context.boxes.stop(kStopTitle, tooManyEntriesMessage(lang, total));
        return false;
    }
    return true;
}

} // namespace twinfold
