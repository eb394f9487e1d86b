/*
 * Puts the settings dialog's help text and its title together from a language number, keeping
 * nothing between calls, so a change of language shows the next time they are asked for.
 */
#include "config/HelpText.h"

#include "core/Language.h"
#include "core/Text.h"

namespace twinfold {

std::string helpText(int nPubLang)
{
    // Four characters 22 times over: a ruler 88 wide.
    const std::string ruler = repeated("-._.", 22);
    const bool ru = isRussian(nPubLang);
    // The order here is the order in the box; each entry needs both languages, Russian first.
    const std::string lines[] = {
        ruler,
        ru ? " \"Папка 1\" - основная папка проекта " : " \"Folder 1\" - the main folder of the project",
        ru ? " \"Папка 2\" - выборочная часть проекта " : " \"Folder 2\" - the selective part of the project",
        ru ? " \"Файл проекта или list-файл\" - файл проекта содержание которого сравнивается между папками."
           : " \"The project file or list-file\" - project file which compares the contents between folders.",
        ru ? "Можно создать файл MyProject.lst и в нем просто перечислить список .prg, .ch, .c, .bak, .dbf, ...  "
             "через CRLF"
           : "You can create a file and MyProject.lst it simply enumerate a list of .prg, .ch, .c, .bak, .dbf, ... "
             "through CRLF",
        ruler,
    };
    std::string text;
    for (const std::string& line : lines)
        text += line + kCrLf + kCrLf;
    return text;
}

std::string helpTitle(int nPubLang)
{
    return pickText(nPubLang, "Помощь", "Help");
}

} // namespace twinfold
