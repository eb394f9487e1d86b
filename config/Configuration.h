#pragma once

#include "core/CommandLine.h"
#include "core/MessageBoxes.h"
#include "core/SettingsRecord.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace twinfold {

struct WindowRect
{
    int left = 0, top = 0, width = 0, height = 0;
};

// The configuration file named after the executable (twinfold -> twinfold.cnfg): beside it when that
// folder can be written, else in $XDG_CONFIG_HOME/twinfold (default ~/.config/twinfold).
std::string configFilePath(const std::string& executablePath);

// Every operation on the configuration file; the name is built afresh by each call, nothing is cached.
class Configuration
{
public:
    explicit Configuration(std::string executablePath);
    std::string filePath() const;
    std::string executablePath() const { return m_executablePath; }

    // Creates the file with the information block when it does not exist. The lines are the About
    // box's seven description lines; lines 4 to 7 give, after their labels, the operating system,
    // toolkit, runtime and compiler texts (ProgramInfo's own where a line is missing).
    void INIFILEYES(const std::vector<std::string>& descriptionLines) const;

    std::optional<WindowRect> INIGETPOSWINDOW(const std::string& windowName) const;
    void INISETPOSWINDOW(const std::string& windowName, const std::string& title,
                         const WindowRect& rect) const;
    int INIGETLANGPROG(const std::string& window = "", const std::string& suffix = "SetLang") const;
    void INISETLANGPROG(int number, const std::string& window = "",
                        const std::string& suffix = "SetLang") const;
    SettingsRecord INIGETFILESCNF(const std::string& window = "",
                                  const std::string& suffix = "FilesProcessing") const;
    // Shows "Can`t open " + path (title "Error") when the file has gone, then writes anyway.
    void INISETFILESCNF(const SettingsRecord& record, MessageBoxes& boxes, const std::string& title = "",
                        const std::string& window = "", const std::string& suffix = "FilesProcessing") const;

    // The record with its defaults: empty folders become the parent of the executable's folder with a
    // trailing "/", an empty project the executable's folder without one.
    SettingsRecord MYCONFIGLOAD() const;
    void MYCONFIGSAVE(const SettingsRecord& record, MessageBoxes& boxes) const;

    // Folders and project named on the command line: MYCONFIGLOAD gives them in place of the file's
    // until a record is saved, and the file is left as it is.
    void setRunFolders(std::optional<RunFolders> folders) { m_runFolders = std::move(folders); }

private:
    std::string m_executablePath;
    mutable std::optional<RunFolders> m_runFolders;
};

} // namespace twinfold
