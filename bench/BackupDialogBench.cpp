// The backup dialog's writing: how long the window goes without processing its messages while a large
// file is stored, and what the dialog costs over COMPRESSFILES alone. Runs offscreen on generated
// files in a temporary folder:
//   one 64 MiB file of random bytes (the slowest to deflate, so the longest blocks),
//   1000 small source files (each costs the 10 ms pause by design).

#include "backup/ZipArchive.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/widgets/IconButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace twinfold;

// Nobody answers a box during a run, so a stop message goes to stderr, where it shows beside the
// figures, and an information message is dropped.
class NoBoxes : public MessageBoxes
{
public:
    void stop(const std::string&, const std::string& text) override { std::fprintf(stderr, "stop: %s\n", text.c_str()); }
    void information(const std::string&, const std::string&) override {}
};

void writeFile(const std::string& path, const std::string& content)
{
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // timing begins.
    std::ofstream(path, std::ios::binary) << content;
}

struct DialogRun
{
    double seconds = 0;
    double longestGapMs = 0; // longest stretch without a 1 ms timer being served
};

// Clicks the save button and times it until the click returns. No event loop runs here after the
// ticker starts, so its ticks arrive only when the dialog's own code processes events, and the
// time between two ticks is a stretch the window went unserved.
DialogRun runDialog(const std::string& folder, const std::vector<std::string>& files)
{
    NoBoxes boxes;
    BackupDialog dialog(nullptr, folder, files, 2, boxes);
    dialog.show();
    // Showing and first painting are served here, before the clocks start, so they are not counted
    // as saving.
    QApplication::processEvents();

    DialogRun run;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The first tick has no predecessor and only starts the measurement.
        if (sinceTick.isValid())
            run.longestGapMs = std::max(run.longestGapMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dialog.findChild<IconButton*>(QStringLiteral("BUTTON_Save")), Qt::LeftButton);
    run.seconds = clock.nsecsElapsed() / 1e9;
    ticker.stop();
    if (dialog.result() != ZipResult::Written)
        std::fprintf(stderr, "the dialog did not write the archive\n");
    return run;
}

double bareSeconds(const std::string& archive, const std::vector<std::string>& files)
{
    QElapsedTimer clock;
    clock.start();
    if (COMPRESSFILES(archive, files, nullptr) != ZipResult::Written)
        std::fprintf(stderr, "COMPRESSFILES failed\n");
    return clock.nsecsElapsed() / 1e9;
}

void report(const char* set, const std::vector<std::string>& files, const std::string& folder)
{
    const double bare = bareSeconds(folder + "bare.zip", files);
    const DialogRun dialog = runDialog(folder, files);
    // The waits the dialog makes on purpose: at 10 ms a file, 1000 files account for 10 s, plus
    // one closing pause.
    const double fixed = files.size() * BackupDialog::kFilePauseMilliseconds / 1000.0 +
                         BackupDialog::kDonePauseMilliseconds / 1000.0;
    // The rest is signed because it is a difference of two separate runs: 12.5 s in the dialog
    // less 10.5 s of pauses and 1.5 s bare gives +0.5 s.
    std::printf("%-22s COMPRESSFILES %7.3f s | dialog %7.3f s (of which pauses %6.3f s, rest %+7.3f s over bare)"
                " | longest gap without messages %7.1f ms\n",
                set, bare, dialog.seconds, fixed, dialog.seconds - fixed - bare, dialog.longestGapMs);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const std::string root = temporary.path().toStdString() + "/";
    QDir(temporary.path()).mkpath(QStringLiteral("BACKUP"));
    QDir(temporary.path()).mkpath(QStringLiteral("src"));
    // The closing slash is needed, as report appends the archive's name directly.
    const std::string backup = root + "BACKUP/";

    // A fixed seed gives the same bytes in every run.
    std::mt19937 random(11);
    std::string big(64u << 20, '\0');
    for (char& byte : big)
        byte = static_cast<char>(random());
    writeFile(root + "big.dbf", big);
    report("one 64 MiB file", {root + "big.dbf"}, backup);

    std::vector<std::string> small;
    for (int i = 0; i < 1000; ++i) {
        small.push_back(root + "src/f" + std::to_string(i) + ".prg");
        // Sizes run from 2000 to 2999 bytes of one repeated letter (file 27 is 2027 times 'b'), so
        // there is little to deflate and the cost per file dominates.
        writeFile(small.back(), std::string(2000 + i, static_cast<char>('a' + i % 26)));
    }
    report("1000 small files", small, backup);
    return 0;
}
