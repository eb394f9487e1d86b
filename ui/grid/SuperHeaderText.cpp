#include "ui/grid/SuperHeaderText.h"

#include "core/Language.h"

namespace twinfold {

std::string MYTITLESHEADER(const SettingsRecord& settings, int nPubLang)
{
    const std::string indent(20, ' ');
    const std::string lineBreak = "\r\n";
    return indent +
           pickText(nPubLang, "Папки сравнения и проект для сравнения:",
                    "Folder comparison and the project for comparison:") +
           lineBreak + pickText(nPubLang, " Папка 1 - ", " Folder 1 - ") + settings.folder1 + lineBreak +
           pickText(nPubLang, " Папка 2 - ", " Folder 2 - ") + settings.folder2 + lineBreak +
           pickText(nPubLang, " Проект  - ", " Project  - ") + settings.projectFile;
}

} // namespace twinfold
