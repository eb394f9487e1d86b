#pragma once
// The built executable started as a child process, for the cases of application_test that look at
// the program from outside: what it printed, how it ended, what it left behind.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace twinfold::test {

struct Run
{
    int exitCode = -1;
    QString out, err;
    bool finished = false;
};

// One run of the built executable in a folder of its own, with the environment given.
inline Run runExecutable(const QStringList& arguments, const QProcessEnvironment& env, const QString& folder,
                         int timeoutMs = 30000)
{
    QProcess program;
    program.setWorkingDirectory(folder);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TWINFOLD_EXECUTABLE), arguments);
    Run run;
    if (!program.waitForStarted())
        return run;
    run.finished = program.waitForFinished(timeoutMs);
    if (!run.finished) {
        program.kill();
        program.waitForFinished();
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// An environment without any display, the runtime folder (where the instance lock lies on Linux) in
// a folder of the test's own.
inline QProcessEnvironment displaylessEnvironment(const QString& runtimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    return env;
}

} // namespace twinfold::test
