#include "backup/LeftOutText.h"

#include "core/Language.h"
#include "core/Text.h"

namespace twinfold {

namespace {

const char* reasonText(int nPubLang, LeftOutReason reason)
{
    switch (reason) {
    case LeftOutReason::Missing:
        return pickText(nPubLang, "не найден", "not found");
    case LeftOutReason::NotPlainFile:
        return pickText(nPubLang, "не обычный файл", "not a plain file");
    case LeftOutReason::CannotOpen:
        return pickText(nPubLang, "не открывается", "cannot be opened");
    case LeftOutReason::NameTaken:
        return pickText(nPubLang, "это имя в архиве уже есть", "its name is in the archive already");
    }
    return "";
}

// "1 of 4" in either language; counts need no plural forms this way.
std::string countOf(int nPubLang, std::size_t count, std::size_t listed)
{
    return std::to_string(count) + pickText(nPubLang, " из ", " of ") + std::to_string(listed);
}

std::string leftOutCount(int nPubLang, std::size_t leftOut, std::size_t listed)
{
    return pickText(nPubLang, "Не вошли в архив файлы: ", "Files left out of the archive: ") +
           countOf(nPubLang, leftOut, listed);
}

} // namespace

std::string leftOutSummary(int nPubLang, std::size_t leftOut, std::size_t listed)
{
    return leftOutCount(nPubLang, leftOut, listed) + " !";
}

std::string leftOutListing(int nPubLang, const std::vector<LeftOutFile>& leftOut, std::size_t listed)
{
    std::vector<std::string> lines{leftOutCount(nPubLang, leftOut.size(), listed)};
    for (std::size_t i = 0; i < leftOut.size() && i < kLeftOutNamed; ++i)
        lines.push_back(leftOut[i].file + " - " + reasonText(nPubLang, leftOut[i].reason));
    if (leftOut.size() > kLeftOutNamed)
        lines.push_back(pickText(nPubLang, "... и ещё ", "... and ") + std::to_string(leftOut.size() - kLeftOutNamed) +
                        pickText(nPubLang, "", " more"));
    return joinLines(lines);
}

} // namespace twinfold
