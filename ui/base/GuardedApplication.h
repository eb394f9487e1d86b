#pragma once

#include <QApplication>

namespace twinfold {

// The application object of the windows: an exception that escapes an event handler (a command, a
// click, a timer) ends in the general error report instead of tearing the process down unreported.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own standard texts (box buttons, pickers, key names) in Russian for language 1 and in
    // English for every other language number; a change takes effect for the texts made afterwards.
    static void followLanguageInStandardTexts(int nPubLang);
    // The program places its own windows, which Wayland does not allow: prefer XWayland.
    static void preferXcbUnderWayland();
    // The programs the program starts (the comparison program, xdg-open) get the environment the
    // user gave it: the platform choice made above is taken back once the application object exists.
    static void forgetOwnPlatformChoice();

    // Where no window can be opened (no DISPLAY, a display that does not answer), one line on the
    // standard error that names DISPLAY and xvfb-run in place of the toolkit's abort. The first
    // returns false when the program cannot even try; the second turns the toolkit's own failure,
    // while the application object is being made, into that line and exit code 1.
    static bool displayLooksUsable();
    static void explainDisplayFailures(bool on);
    static constexpr int kNoDisplayExitCode = 1;
};

} // namespace twinfold
