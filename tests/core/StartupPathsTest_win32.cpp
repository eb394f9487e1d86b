// Where the program's files lie on Windows: the work table in BACKUP under the current folder, the
// configuration beside the executable.
#include "core/StartupPaths.h"

#include "tests/core/StartupPathsCases.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

TEST(StartupPathsWindows, TheWorkTableLiesInBackupUnderTheCurrentFolder)
{
    test::expectTableNames({
        {"C:\\Tools\\Twinfold.exe", "D:\\Work", "D:\\Work\\BACKUP\\Twinfold.dbf", "D:\\Work\\BACKUP\\Twinfold.fpt",
         "D:\\Work\\BACKUP\\Twinfold.dbf.cdx"},
        {"C:\\Tools\\Other.exe", "E:\\Проекты\\a b", "E:\\Проекты\\a b\\BACKUP\\Other.dbf",
         "E:\\Проекты\\a b\\BACKUP\\Other.fpt", "E:\\Проекты\\a b\\BACKUP\\Other.dbf.cdx"},
        // A drive root keeps its backslash, and "\BACKUP\" is appended to it unchanged.
        {"C:\\Twinfold.exe", "C:\\", "C:\\\\BACKUP\\Twinfold.dbf", "C:\\\\BACKUP\\Twinfold.fpt",
         "C:\\\\BACKUP\\Twinfold.dbf.cdx"},
    });
}

TEST(StartupPathsWindows, TheConfigurationLiesBesideTheExecutableWhereverThatIs)
{
    // A portable program: its folder is taken as it stands, whether it exists or may be written.
    test::expectConfigurationFolders({
        {"C:\\Tools\\Twinfold.exe", "C:\\Tools\\"},
        {"C:\\Program Files\\Twinfold\\Twinfold.exe", "C:\\Program Files\\Twinfold\\"},
        {"\\\\server\\share\\Twinfold.exe", "\\\\server\\share\\"},
        {"C:\\Twinfold.exe", "C:\\"},
    });
}

} // namespace
} // namespace twinfold
