#include "ui/base/GuardedApplication.h"

#include "platform/DisplaySession.h"
#include "ui/base/ErrorReport.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace twinfold {

namespace {

bool platformChosenByUs = false;
QtMessageHandler previousHandler = nullptr;

// Active only while the application object connects to the display: the toolkit's warnings about
// that are replaced by the one line, its fatal message ends the process with it.
void displayFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool aboutPlatform = context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type == QtFatalMsg) {
        platform::printNoDisplay();
        std::fflush(stderr);
        std::_Exit(GuardedApplication::kNoDisplayExitCode);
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

void GuardedApplication::followLanguageInStandardTexts(int nPubLang)
{
    // One translator per application object: the start-up may run more than once in one process (the
    // tests do), and the language may change back and forth during a run.
    static QCoreApplication* madeFor = nullptr;
    static QTranslator* russian = nullptr;
    static bool installed = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    if (madeFor != application) {
        madeFor = application;
        installed = false;
        russian = new QTranslator(application);
        if (!russian->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete russian;
            russian = nullptr;
        }
    }
    const bool wanted = nPubLang == 1 && russian != nullptr;
    if (wanted == installed)
        return;
    installed = wanted;
    if (wanted)
        QCoreApplication::installTranslator(russian);
    else
        QCoreApplication::removeTranslator(russian);
}

void GuardedApplication::preferXcbUnderWayland()
{
    if (platform::preferOwnWindowPlacement())
        platformChosenByUs = true;
}

void GuardedApplication::forgetOwnPlatformChoice()
{
    if (platformChosenByUs)
        platform::forgetOwnWindowPlacementChoice();
    platformChosenByUs = false;
}

bool GuardedApplication::displayLooksUsable()
{
    // A platform of the user's choice (offscreen, vnc, eglfs ...) needs no display of ours to judge.
    if (platform::displayLooksUsable())
        return true;
    platform::printNoDisplay();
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
