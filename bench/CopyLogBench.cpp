// The copy of N small files from the table window, log box and all, against the copy engine alone
// with no window to tell: processor time of the process, which the 100 ms pause after each file does
// not count (the pause only waits), so the copy here goes on at once where the window would wait.
// The log box's cost per file must stay flat from 100 to 10,000 files; target: the whole copy of
// 1,000 files under 1 s of processor time. For comparison the log box as it was, its whole text set
// again for every file, is timed too at the sizes it can stand.
// Arguments: the file counts (default 100 1000 10000); --box-only leaves out the runs of the engine
// alone and of the whole-text box, so a profiler sees only the copy with its log box.
#include "Stopwatch.h"
#include "core/FileCopy.h"
#include "core/WorkTable.h"
#include "ui/WindowFixture.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/window/Commands.h"
#include "ui/window/TableWindow.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace twinfold;

namespace {

constexpr std::int64_t kOld = 1459500000;
constexpr int kRounds = 3;
bool boxOnly = false;

double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The part of it spent in the process's own code: the log box's work is all there, while the
// engine's is nearly all the system's, whose share on a file system without a journal swings with
// the files other processes freed lately. The box's cost a file is told from this part.
double userSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
}

long peakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// No window: what the copy engine costs by itself.
class SilentProgress : public CopyProgress
{
public:
    void logChanged(const std::string&) override {}
    void fileStarting() override {}
    void fileFinished() override {}
    void logNotWritten(const FileFailure&) override {}
};

// The table window's own log box and wait pointer; where the window pauses, the events that arrived
// are processed at once instead.
class WindowProgress : public CopyProgress
{
public:
    explicit WindowProgress(Commands& commands) : m_commands(commands) {}
    void logChanged(const std::string& text) override { m_commands.logChanged(text); }
    void fileStarting() override { m_commands.fileStarting(); }
    void fileFinished() override
    {
        QApplication::processEvents();
        QApplication::restoreOverrideCursor();
    }
    void logNotWritten(const FileFailure& failure) override { m_commands.logNotWritten(failure); }

private:
    Commands& m_commands;
};

// The log box as it was: the whole text set again for every file.
class WholeTextProgress : public WindowProgress
{
public:
    WholeTextProgress(Commands& commands, QPlainTextEdit& memo) : WindowProgress(commands), m_memo(memo) {}
    void logChanged(const std::string& text) override
    {
        m_memo.setPlainText(displayText(text));
        m_memo.moveCursor(QTextCursor::End);
        m_memo.verticalScrollBar()->setValue(m_memo.verticalScrollBar()->maximum());
        m_memo.repaint();
    }

private:
    QPlainTextEdit& m_memo;
};

struct CopyTimes
{
    double processor = 0, user = 0;
};

CopyTimes copyCpu(TableWindow& w, CopyProgress& progress)
{
    w.memo()->clear();
    const double start = cpuSeconds(), userStart = userSeconds();
    MYBUTTONCOPYFILE(12, "Copy", w.table(), 2, w.commands()->workingFolder(), progress);
    return {cpuSeconds() - start, userSeconds() - userStart};
}

void runSize(int files)
{
    test::WindowFixture f;
    std::vector<std::string> entries;
    for (int i = 0; i < files; ++i) {
        const std::string name = "src/module" + std::to_string(i) + ".prg";
        entries.push_back(name);
        f.writeFile("p1/" + name, "function main" + std::to_string(i), kOld + 3600);
        f.writeFile("p2/" + name, "old", kOld);
    }
    f.writeProject(entries);
    QDir().mkpath(QString::fromStdString(f.path("work/BACKUP")));
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));

    std::vector<double> engine, window, whole, engineUser, windowUser;
    // The whole-text box grows with the square of the files; past a few thousand it would run for hours.
    const bool timeWhole = files <= 1000 && !boxOnly;
    f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        w.commands()->compareButton();
        w.commands()->MYBUTTONRUN2();
        w.commands()->showLogBox();
        QApplication::processEvents();
        SilentProgress silent;
        WindowProgress shown(*w.commands());
        WholeTextProgress wholeText(*w.commands(), *w.memo());
        for (int round = 0; round < kRounds; ++round) {
            const CopyTimes alone = boxOnly ? CopyTimes{} : copyCpu(w, silent);
            const CopyTimes withBox = copyCpu(w, shown);
            engine.push_back(alone.processor);
            engineUser.push_back(alone.user);
            window.push_back(withBox.processor);
            windowUser.push_back(withBox.user);
            if (timeWhole)
                whole.push_back(copyCpu(w, wholeText).processor);
        }
        w.close();
    });
    const double e = median(engine), s = median(window);
    if (boxOnly) {
        std::printf("%6d files: with the log box %7.3f s, %6.3f ms a file\n", files, s, s * 1000.0 / files);
        return;
    }
    const double boxUser = median(windowUser) - median(engineUser);
    std::printf("%6d files: engine alone %7.3f s, with the log box %7.3f s, ratio %5.2f, log box %6.3f ms a "
                "file (%6.3f in the process's own code)",
                files, e, s, s / e, (s - e) * 1000.0 / files, boxUser * 1000.0 / files);
    if (timeWhole) {
        const double o = median(whole);
        std::printf("; whole text each file %7.3f s (%6.3f ms a file)", o, (o - e) * 1000.0 / files);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform's own screen is 800 x 600, for which the base font size rule picks a
    // smaller font than a desktop screen gets; the copy is timed on a 1920 x 1080 one, where the
    // window's size here fits too.
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/copy_log_bench_screens_XXXXXX.json"));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        if (screens.open()) {
            screens.write(R"({"screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1920,
                              "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            screens.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    // A message box would wait for a click no one gives; it is recorded and shown on the output.
    QtMessageBoxes::setRecording(true, true);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--box-only")
            boxOnly = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {100, 1000, 10000};
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("processor time of one copy, median of %d alternating runs (target: 1,000 files under "
                "1 s, the log box's cost a file flat); %s screen %d x %d\n",
                kRounds, qPrintable(QGuiApplication::platformName()), screen.width(), screen.height());
    for (int files : sizes)
        runSize(files);
    std::printf("peak memory (ru_maxrss): %ld KiB\n", peakKiB());
    return 0;
}
