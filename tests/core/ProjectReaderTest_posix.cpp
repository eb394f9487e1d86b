// The project reader's cases that only a POSIX system has: a named pipe under the project's name.
#include "core/ProjectReader.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace twinfold {
namespace {

// Reading a named pipe in the project's place would wait for a writer forever.
TEST(LoadProjectFile, NamedPipeInTheProjectsPlaceReadsAsEmpty)
{
    test::TempFolder folder;
    const std::string pipe = folder.path("pipe.hbp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_TRUE(LOADPROJECT(kBuildProject, pipe, {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf"}).empty());
}

} // namespace
} // namespace twinfold
