#include "tablefold/window/WindowStart.h"

#include "platform/DisplaySession.h"
#include "platform/ProcessArguments.h"
#include "tablefold/cli/Arguments.h"
#include "tablefold/cli/ReportValues.h"
#include "tablefold/window/TablefoldWindow.h"
#include "tablefold/window/WindowLanguage.h"
#include "ui/base/GuardedApplication.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace twinfold::tablefold {

namespace {

constexpr int kTrouble = 2;

// The controls' text size from the base font size S of Twinfold's windows: a data grid wants more
// rows than Twinfold's, so it stands a few points below.
constexpr int kBelowBaseSize = 6;
constexpr int kSmallestSize = 9;

bool numberText(const std::string& text, int& number)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(text);
    return true;
}

QString pickTable(int side)
{
    return QFileDialog::getOpenFileName(nullptr, say("Таблица %1", "Table %1").arg(side), {},
                                        say("Таблицы DBF (*.dbf *.DBF);;Все файлы (*)", "DBF tables (*.dbf *.DBF);;All files (*)"));
}

} // namespace

WindowOptions takeWindowOptions(const std::vector<std::string>& arguments)
{
    WindowOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded) {
            options.rest.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            options.rest.push_back(argument);
        } else if (argument == "--window") {
            options.window = true;
        } else if (argument == "--language" || argument.rfind("--language=", 0) == 0) {
            std::string value;
            if (argument == "--language") {
                if (i + 1 < arguments.size())
                    value = arguments[++i];
            } else {
                value = argument.substr(std::strlen("--language="));
            }
            int number = 0;
            if (!numberText(value, number)) {
                options.error = "--language takes a language number (1 Russian, 2 English), not \"" + value + "\"";
                continue;
            }
            options.language = number;
        } else {
            options.rest.push_back(argument);
        }
    }
    return options;
}

int runTablefoldWindow(int argc, char** argv)
{
    GuardedApplication::preferXcbUnderWayland();
    const bool platformGiven = std::any_of(argv + 1, argv + argc, [](const char* a) { return std::strstr(a, "platform"); });
    if (!platformGiven && !platform::displayLooksUsable()) {
        std::fprintf(stderr, "tablefold: cannot open a window: no display (DISPLAY is not set); start it on the "
                             "desktop, or write a report with --format\n");
        return kTrouble;
    }
    QApplication application(argc, argv);
    GuardedApplication::forgetOwnPlatformChoice();
    // Wayland compositors match the window to the menu entry by the entry's file name (X11 by WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral(TABLEFOLD_DESKTOP_ID));
    QApplication::setApplicationName(QStringLiteral("tablefold"));

    // The application took its own options (-platform, -style ...) out of argv. On Windows the wide
    // command line is read again for its letters, Qt's options included.
    const WindowOptions options = takeWindowOptions(platform::processArguments(argc, argv));
    const bool russian = speaksRussian(options.language, QLocale::system());
    chooseRussian(russian);
    // Qt's own texts (box buttons, the file picker) in the same language: 1 is Russian, 2 English.
    GuardedApplication::followLanguageInStandardTexts(russian ? 1 : 2);
    QApplication::setFont(makeFont(QStringLiteral("Tahona"), std::max(kSmallestSize, MODESIZEFONT() - kBelowBaseSize)));

    Arguments arguments;
    std::string error = options.error;
    std::vector<std::string> rest = options.rest;
    if (error.empty() && rest.empty()) {
        // Started from the menu: the user names the two tables.
        for (int side = 1; side <= 2; ++side) {
            const QString path = pickTable(side);
            if (path.isEmpty())
                return 0;
            rest.push_back(path.toStdString());
        }
    }
    if (error.empty() && !parseArguments(rest, arguments, error))
        error = error.empty() ? "the arguments cannot be taken" : error;
    if (!error.empty()) {
        std::fprintf(stderr, "tablefold: %s\n", error.c_str());
        QtMessageBoxes::showStop(nullptr, QStringLiteral("Tablefold"), QString::fromStdString(error));
        return kTrouble;
    }
    if (arguments.help || arguments.version) {
        std::fputs(arguments.help ? usageText().c_str() : (std::string("tablefold ") + tablefoldVersion() + "\n").c_str(),
                   stdout);
        return 0;
    }
    TablefoldWindow window(arguments);
    window.show();
    return QApplication::exec();
}

} // namespace twinfold::tablefold
