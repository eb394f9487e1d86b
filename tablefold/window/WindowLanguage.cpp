#include "tablefold/window/WindowLanguage.h"

#include <QLocale>

namespace twinfold::tablefold {

namespace {

bool g_russian = false;

} // namespace

bool speaksRussian(std::optional<int> languageNumber, const QLocale& locale)
{
    if (languageNumber)
        return *languageNumber == 1;
    return locale.language() == QLocale::Russian;
}

void chooseRussian(bool russian)
{
    g_russian = russian;
}

bool russianChosen()
{
    return g_russian;
}

QString say(const char* russian, const char* english)
{
    return QString::fromUtf8(g_russian ? russian : english);
}

} // namespace twinfold::tablefold
