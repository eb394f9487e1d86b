#pragma once

#include <QString>

#include <optional>

class QLocale;

// The window speaks Russian or English: the language Twinfold passes when it starts the window
// (its language number, Russian for 1), else the user's locale.
namespace twinfold::tablefold {

// Russian for language number 1, English for any other number; without a number, Russian when the
// locale's language is Russian.
bool speaksRussian(std::optional<int> languageNumber, const QLocale& locale);

// The language of the texts built from now on.
void chooseRussian(bool russian);
bool russianChosen();
// The text in the chosen language.
QString say(const char* russian, const char* english);
// A count with its noun in the chosen language, in the form the number asks for: Russian
// "1 запись", "2 записи", "5 записей", "21 запись"; English "1 record", "2 records". The number
// is shown as written (with the locale's group separators).
QString sayCount(unsigned long long count, const QString& shown, const char* russianOne, const char* russianFew,
                 const char* russianMany, const char* englishOne, const char* englishMany);

} // namespace twinfold::tablefold
