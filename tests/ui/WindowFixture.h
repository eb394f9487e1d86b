#pragma once

#include "config/Configuration.h"
#include "core/SettingsRecord.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "ui/StartUp.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/window/LauncherWindow.h"
#include "ui/window/TableWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace twinfold::test {

// A folder pair with a project file, a configuration beside a made-up executable path and a current
// folder of its own, all in one temporary folder.
class WindowFixture
{
public:
    WindowFixture()
    {
        QDir root(m_dir.path());
        for (const char* sub : {"app", "work", "p1", "p2"})
            root.mkpath(QLatin1String(sub));
        m_executable = path("app/twinfold");
        m_work = path("work");
    }

    // A path in the folder as the program writes it: Qt gives the temporary folder with "/", the
    // program's texts take the system's separator ("\\" on Windows).
    std::string path(const std::string& relative) const
    {
        std::string full = QDir::toNativeSeparators(m_dir.path()).toStdString() + "/" + relative;
        for (char& c : full)
            if (platform::isFolderSeparator(c))
                c = platform::folderSeparator();
        return full;
    }
    const std::string& executable() const { return m_executable; }
    const std::string& work() const { return m_work; }
    std::string folder1() const { return path("p1/"); }
    std::string folder2() const { return path("p2/"); }

    // A file with its content and last-write time (seconds since the epoch).
    void writeFile(const std::string& relative, const std::string& content, std::int64_t seconds) const
    {
        std::string full = path(relative);
        QDir().mkpath(QString::fromStdString(platform::folderOf(full)));
        platform::writeFile(full, content);
        platform::setFileTimes(full, seconds);
    }
    std::string readFile(const std::string& relative) const
    {
        std::string content;
        platform::readFile(path(relative), content, 1 << 24);
        return content;
    }
    bool exists(const std::string& relative) const { return platform::fileStatus(path(relative)).exists; }

    void writeProject(const std::vector<std::string>& entries, const std::string& name = "p1/demo.hbp") const
    {
        std::string text;
        for (const std::string& entry : entries)
            text += entry + "\n";
        platform::writeFile(path(name), text);
    }

    // The configuration as a user leaves it: the first start has created the file with its
    // information block, then the settings were saved. Saving into a missing file would instead show
    // "Can`t open" and write a file without the block, which the start-up then keeps as it is.
    void configure(const std::string& folder1, const std::string& folder2, const std::string& project,
                   int language = 2) const
    {
        Configuration configuration(m_executable);
        configuration.INIFILEYES(MSGABOUT(false));
        SettingsRecord record;
        record.folder1 = folder1;
        record.folder2 = folder2;
        record.projectFile = project;
        QtMessageBoxes boxes;
        configuration.INISETFILESCNF(record, boxes);
        configuration.INISETLANGPROG(language, "", "SetLang");
    }
    Configuration configuration() const { return Configuration(m_executable); }

    // Runs MAIN; the driver gets the table window as soon as it is up and must close it.
    int runMain(const std::function<void(TableWindow&)>& driver) const
    {
        return runMain(m_executable, m_work, driver);
    }
    // The same for an executable path and a current folder of the test's own.
    static int runMain(const std::string& executable, const std::string& work,
                       const std::function<void(TableWindow&)>& driver)
    {
        QTimer::singleShot(0, [driver] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<TableWindow*>(widget);
                    window != nullptr && window->objectName() == QLatin1String("Forma_1")) {
                    driver(*window);
                    if (window->isVisible())
                        window->close();
                    return;
                }
        });
        return MAIN(StartUpEnvironment{executable, [work] { return work; }});
    }

private:
    QTemporaryDir m_dir;
    std::string m_executable;
    std::string m_work;
};

} // namespace twinfold::test
