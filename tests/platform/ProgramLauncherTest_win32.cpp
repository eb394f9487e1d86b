// Starting programs and opening files through the Windows shell, checked by what a stand-in
// program receives when the shell starts it.
#include "platform/ProgramLauncher.h"

#include "support/RegistryEntries_win32.h"
#include "support/StandInRun_win32.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

using test::RegistryEntries;
using test::StandInRun;

TEST(ProgramLauncherWindows, EachArgumentArrivesWholeAsTheProgramSplitsItsCommandLine)
{
    const std::vector<std::vector<std::string>> cases{
        // A side without a file names its folder: its closing "\" must not swallow the quote.
        {"C:\\A\\main.c", "C:\\B\\"},
        {"C:\\two words\\a b.prg", "C:\\x\\\\y\\\\"},
        {"C:\\Отчёт\\файл.prg", "D:\\100%\\^&|<>;,=.c"},
        {"", "C:\\a"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0] + " | " + arguments[1]);
        StandInRun run;
        ASSERT_TRUE(platform::startProgram(StandInRun::program(), arguments));
        EXPECT_EQ(run.arguments(), arguments);
    }
}

TEST(ProgramLauncherWindows, AProgramPathWithShellCharactersIsStartedItself)
{
    StandInRun run;
    // cmd.exe would end the command at "&" and take "^" as its escape; the shell's open verb starts the
    // file itself. (The shell does expand a "%NAME%" of an existing variable in the file's name.)
    const std::string program = run.install("Win & Merge ^100%\\WinMergeU.exe");
    ASSERT_TRUE(platform::startProgram(program, {"C:\\a.c", "C:\\b.c"}));
    EXPECT_EQ(run.arguments(), (std::vector<std::string>{"C:\\a.c", "C:\\b.c"}));
}

TEST(ProgramLauncherWindows, AFileOpensWithTheApplicationItsTypeIsAssociatedWith)
{
    StandInRun run;
    // The association of a file type of the test's own, as an installer registers one.
    RegistryEntries classes(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(classes.add("Software\\Classes\\.twinfoldtest", {{"", "Twinfold.TestFile"}}));
    ASSERT_TRUE(classes.add("Software\\Classes\\Twinfold.TestFile\\shell\\open\\command",
                            {{"", StandInRun::openCommand()}}));
    const std::string file = run.folder().write("a & b;c\\Отчёт 100%.twinfoldtest");
    ASSERT_TRUE(platform::openWithAssociatedApplication(file));
    EXPECT_EQ(run.arguments(), std::vector<std::string>{file});
}

TEST(ProgramLauncherWindows, AMissingProgramIsReported)
{
    StandInRun run;
    EXPECT_FALSE(platform::startProgram(run.folder().path("gone\\WinMergeU.exe"), {"C:\\a.c", "C:\\b.c"}));
}

} // namespace
} // namespace twinfold
