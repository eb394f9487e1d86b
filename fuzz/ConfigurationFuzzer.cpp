// The configuration file may have been edited by hand or damaged: every read must cope with it, and
// every write must leave a file from which the values written read back.

#include "FuzzFolder.h"
#include "config/Configuration.h"

#include <cstdlib>

using namespace twinfold;

namespace {

// Stands in for the message boxes that MYCONFIGSAVE takes; both overrides drop their text, so a
// run never waits for a user.
class SilentBoxes : public MessageBoxes
{
public:
    void stop(const std::string&, const std::string&) override {}
    void information(const std::string&, const std::string&) override {}
};

// Uses abort rather than assert, so the check also holds in builds with NDEBUG, and the fuzzer
// keeps the failing input as a crash.
void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string executable = fuzz::folder().path("twinfold");
    // The name must be the executable's plus ".cnfg", the path checked below; under another name
    // the reads would miss the input.
    fuzz::folder().write("twinfold.cnfg", fuzz::bytes(data, size));
    const Configuration configuration(executable);
    check(configuration.filePath() == executable + ".cnfg");

    (void)configuration.MYCONFIGLOAD();
    (void)configuration.INIGETPOSWINDOW("Forma_1");
    (void)configuration.INIGETLANGPROG();

    // Four different numbers, so two swapped fields fail the comparison below.
    const WindowRect rect{12, 34, 567, 890};
    configuration.INISETPOSWINDOW("Forma_1", "Twinfold", rect);
    configuration.INISETLANGPROG(1);
    SettingsRecord record;
    record.folder1 = "/home/one/";
    record.folder2 = "/home/two/";
    record.projectFile = "/home/one/project.hbp";
    // Alternating values show a shift by one place.
    record.switches = {true, false, true, false, true, false, true};
    SilentBoxes boxes;
    configuration.MYCONFIGSAVE(record, boxes);

    // Read only after all three writes, so this also shows that saving the language and the
    // settings left the window position intact.
    const std::optional<WindowRect> stored = configuration.INIGETPOSWINDOW("Forma_1");
    check(stored && stored->left == rect.left && stored->top == rect.top && stored->width == rect.width &&
          stored->height == rect.height);
    check(configuration.INIGETLANGPROG() == 1);
    const SettingsRecord loaded = configuration.MYCONFIGLOAD();
    check(loaded.folder1 == record.folder1 && loaded.folder2 == record.folder2 &&
          loaded.projectFile == record.projectFile && loaded.switches == record.switches);
    return 0;
}
