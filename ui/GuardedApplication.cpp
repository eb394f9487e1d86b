#include "ui/GuardedApplication.h"

#include "ui/ErrorReport.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace twinfold {

namespace {

bool platformChosenByUs = false;
QtMessageHandler previousHandler = nullptr;

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

void printNoDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0')
        std::fprintf(stderr,
                     "twinfold: cannot open a window on the display DISPLAY=%s; start it on the desktop, "
                     "or on a virtual display: xvfb-run -a twinfold\n",
                     display);
    else
        std::fprintf(stderr, "twinfold: cannot open a window: no display (DISPLAY is not set); start it on "
                             "the desktop, or on a virtual display: xvfb-run -a twinfold\n");
}

// Active only while the application object connects to the display: the toolkit's warnings about
// that are replaced by the one line, its fatal message ends the process with it.
void displayFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool aboutPlatform = context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type == QtFatalMsg) {
        printNoDisplay();
        std::fflush(stderr);
        ::_exit(GuardedApplication::kNoDisplayExitCode);
    }
    if (aboutPlatform || message.contains(QLatin1String("platform plugin")))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return ErrorReport::runGuarded([&] { return QApplication::notify(receiver, event); });
}

void GuardedApplication::loadRussianStandardTexts()
{
    // Once per application: the start-up may run more than once in one process (the tests do).
    static QCoreApplication* loadedFor = nullptr;
    if (QCoreApplication::instance() == nullptr || loadedFor == QCoreApplication::instance())
        return;
    loadedFor = QCoreApplication::instance();
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void GuardedApplication::preferXcbUnderWayland()
{
    bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    bool x11 = std::getenv("DISPLAY") != nullptr;
    bool chosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (wayland && x11 && !chosen) {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
        platformChosenByUs = true;
    }
}

void GuardedApplication::forgetOwnPlatformChoice()
{
    if (platformChosenByUs)
        unsetenv("QT_QPA_PLATFORM");
    platformChosenByUs = false;
}

bool GuardedApplication::displayLooksUsable()
{
    // A platform of the user's choice (offscreen, vnc, eglfs ...) needs no display of ours to judge.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool needsDisplay = platform == nullptr || platform[0] == '\0' ||
                              std::strncmp(platform, "xcb", 3) == 0 || std::strncmp(platform, "wayland", 7) == 0;
    if (!needsDisplay || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return true;
    printNoDisplay();
    return false;
}

void GuardedApplication::explainDisplayFailures(bool on)
{
    if (on)
        previousHandler = qInstallMessageHandler(displayFailureHandler);
    else
        qInstallMessageHandler(previousHandler);
}

} // namespace twinfold
