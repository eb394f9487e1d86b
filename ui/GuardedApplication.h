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

    // Qt's own standard texts (box buttons, pickers) in Russian.
    static void loadRussianStandardTexts();
    // The program places its own windows, which Wayland does not allow: prefer XWayland.
    static void preferXcbUnderWayland();
};

} // namespace twinfold
