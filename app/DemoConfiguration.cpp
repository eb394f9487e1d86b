#include "config/Configuration.h"
#include "core/SettingsRecord.h"
#include "platform/FileSystem.h"
#include "ui/window/LauncherWindow.h"

#include <cstdio>
#include <string>

// Points a fresh configuration of the given executable at a folder pair and a project file, written
// by the program's own configuration code so the keys, the code page and the line ends are the ones
// the program reads. A configuration that exists already is the user's and stays untouched.
//
//   twinfold_demo_config EXECUTABLE FOLDER1 FOLDER2 PROJECT

namespace {

// No window exists here: a message goes to the terminal.
class TerminalBoxes : public twinfold::MessageBoxes
{
public:
    void stop(const std::string& title, const std::string& text) override { print(title, text); }
    void information(const std::string& title, const std::string& text) override { print(title, text); }

private:
    static void print(const std::string& title, const std::string& text)
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s EXECUTABLE FOLDER1 FOLDER2 PROJECT\n", argv[0]);
        return 2;
    }
    twinfold::Configuration configuration(argv[1]);
    const std::string file = configuration.filePath();
    if (twinfold::platform::fileStatus(file).exists) {
        std::printf("Keeping the existing configuration %s with its folders and project;\n"
                    "delete it to point the program at the demo folders.\n",
                    file.c_str());
        return 0;
    }
    // As a first start leaves it: the information block, then the settings as the dialog saves them.
    configuration.INIFILEYES(twinfold::MSGABOUT(false));
    twinfold::SettingsRecord record;
    record.folder1 = argv[2];
    record.folder2 = argv[3];
    record.projectFile = argv[4];
    TerminalBoxes boxes;
    configuration.MYCONFIGSAVE(record, boxes);
    if (!twinfold::platform::fileStatus(file).exists) {
        std::fprintf(stderr, "Could not write the configuration %s\n", file.c_str());
        return 1;
    }
    std::printf("Wrote the configuration %s\n", file.c_str());
    return 0;
}
