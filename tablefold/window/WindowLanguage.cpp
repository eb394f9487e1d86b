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

QString sayCount(unsigned long long count, const QString& shown, const char* russianOne, const char* russianFew,
                 const char* russianMany, const char* englishOne, const char* englishMany)
{
    const char* noun = nullptr;
    if (g_russian) {
        const unsigned long long lastTwo = count % 100, last = count % 10;
        if (last == 1 && lastTwo != 11)
            noun = russianOne;
        else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            noun = russianFew;
        else
            noun = russianMany;
    } else {
        noun = count == 1 ? englishOne : englishMany;
    }
    return shown + QLatin1Char(' ') + QString::fromUtf8(noun);
}

} // namespace twinfold::tablefold
