// The Windows start-up rules: the data folder that --data-folder works in is the user's local
// application data folder; a windowed program started from a console answers there.
#include "QtTestPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <windows.h>

class ApplicationWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // BACKUP goes under twinfold in the known folder Local AppData, not into the folder the program
    // was started from. Windows reads that folder from the user's profile, not from the environment,
    // so the run uses this user's own folder; the test runs only where it is not there yet, and
    // removes what the run made.
    void dataFolderOptionWorksInTheLocalApplicationDataFolder()
    {
        // Qt's own look-up of Local AppData, apart from the program's.
        const QDir local(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        const QString data = local.filePath(QStringLiteral("twinfold"));
        if (QFileInfo::exists(data))
            QSKIP("This user's data folder holds a twinfold folder already, which the test leaves alone.");
        QTemporaryDir startedHere;
        QProcess program;
        const auto cleanUp = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
            QDir(data).removeRecursively();
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setWorkingDirectory(startedHere.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TWINFOLD_EXECUTABLE), {QStringLiteral("--data-folder")});
        QVERIFY(program.waitForStarted());
        // The first start's box about the new folder waits for a person; the folder is made before it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + QStringLiteral("/BACKUP")).isDir(), 30000);
        QVERIFY(!QDir(startedHere.path()).exists(QStringLiteral("BACKUP")));
    }

    // Started from a console window, as a user types "twinfold --version" there, the windowed
    // program is given no streams; it writes into the console of the program that started it.
    void versionAndErrorsAppearInTheParentsConsole()
    {
        // The test's own streams (its log) stay where they lead; the console is the started program's.
        const HANDLE streams[] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                  ::GetStdHandle(STD_ERROR_HANDLE)};
        ::FreeConsole();
        const bool made = ::AllocConsole();
        ::SetStdHandle(STD_INPUT_HANDLE, streams[0]);
        ::SetStdHandle(STD_OUTPUT_HANDLE, streams[1]);
        ::SetStdHandle(STD_ERROR_HANDLE, streams[2]);
        if (!made)
            QSKIP("No console can be made here.");
        const auto freeConsole = qScopeGuard([] { ::FreeConsole(); });
        const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(screen != INVALID_HANDLE_VALUE);
        const auto closeScreen = qScopeGuard([&] { ::CloseHandle(screen); });
        const auto consoleText = [&] {
            CONSOLE_SCREEN_BUFFER_INFO info{};
            if (!::GetConsoleScreenBufferInfo(screen, &info))
                return QString();
            std::wstring text(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
            DWORD read = 0;
            ::ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0}, &read);
            text.resize(read);
            return QString::fromStdWString(text).simplified();
        };
        const auto runWithoutStreams = [](const QString& arguments) {
            std::wstring line = L"\"" + QDir::toNativeSeparators(QStringLiteral(TWINFOLD_EXECUTABLE)).toStdWString() +
                                L"\" " + arguments.toStdWString();
            // No streams at all, as a windowed program started from a console gets: its handles are
            // the console's own on Windows 7 and none since Windows 8.
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            PROCESS_INFORMATION process{};
            if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process))
                return -1;
            ::WaitForSingleObject(process.hProcess, 60000);
            DWORD code = 0;
            ::GetExitCodeProcess(process.hProcess, &code);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
            return static_cast<int>(code);
        };
        // Wine without a display makes a console that takes no text and has no screen to read.
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(screen, &info))
            QSKIP("The console made here has no screen to read back.");
        QCOMPARE(runWithoutStreams(QStringLiteral("--version")), 0);
        QVERIFY2(consoleText().contains(QStringLiteral("twinfold 0.")), qPrintable(consoleText()));
        QCOMPARE(runWithoutStreams(QStringLiteral("--Жук")), 2);
        QVERIFY2(consoleText().contains(QStringLiteral("twinfold: unknown option --Жук")), qPrintable(consoleText()));
    }
};

TWINFOLD_QTEST_ALSO(ApplicationWindowsTest);
#include "ApplicationTest_win32.moc"
