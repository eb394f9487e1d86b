#include "ui/GuardedApplication.h"

#include "ui/ErrorReport.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>

namespace twinfold {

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
    if (wayland && x11 && !chosen)
        setenv("QT_QPA_PLATFORM", "xcb", 0);
}

} // namespace twinfold
