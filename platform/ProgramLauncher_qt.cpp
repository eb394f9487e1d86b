#include "platform/ProgramLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace twinfold::platform {

bool startProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    // startDetached takes the arguments as a list and execs the program itself: no shell sees them.
    return QProcess::startDetached(QString::fromStdString(program), list);
}

bool openWithAssociatedApplication(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string findOnPath(const std::string& programName)
{
    return QStandardPaths::findExecutable(QString::fromStdString(programName)).toStdString();
}

std::string programFileName(const std::string& programName)
{
    return programName;
}

} // namespace twinfold::platform
