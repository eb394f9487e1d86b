#pragma once
// This test program started again as a child that runs the start-up (MAIN) for an executable path in
// a working folder; the program's initTestCase takes that turn when TWINFOLD_CHILD_EXE is set.
#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <string>

namespace twinfold::test {

// The test framework prints its own banner first; the boxes are the lines that say BOX. A Windows
// child ends its lines in CR LF.
inline QString boxLines(const QByteArray& output)
{
    QString boxes;
    for (QString line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QStringLiteral("BOX|")))
            boxes += line + QLatin1Char('\n');
    }
    return boxes;
}

struct ChildResult
{
    bool finished = false;
    int exitCode = -1;
    QString out;
};

inline ChildResult runChild(const std::string& executable, const std::string& work)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TWINFOLD_CHILD_EXE"), QString::fromStdString(executable));
    env.insert(QStringLiteral("TWINFOLD_CHILD_WORK"), QString::fromStdString(work));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    const bool finished = child.waitForFinished(60000);
    return {finished, child.exitCode(), boxLines(child.readAllStandardOutput())};
}

} // namespace twinfold::test
