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

} // namespace twinfold::tablefold
