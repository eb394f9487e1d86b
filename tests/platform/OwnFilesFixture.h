#pragma once
// What the tests of the program's own files share on every system (OwnFilesTest.cpp and its twins
// OwnFilesTest_posix.cpp, OwnFilesTest_win32.cpp): the victim a planted thing points at, the names of
// the planted cases, and the leftovers a sweep must take or leave.
#include "support/TempFolder.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold::test {

// The bytes of the file a planted link or second name leads to; they must come out unchanged.
inline const std::string kVictim = "precious bytes\n";

// A test's name from what a case plants: its letters and digits ("a symbolic link" asymboliclink).
inline std::string caseNameOf(const char* what)
{
    std::string name;
    for (const char* c = what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// The same temporary's name with another host's tag after the process id: a network folder's
// leftover of another machine, whose process ids say nothing here.
inline std::string onOtherHost(std::string temporaryName)
{
    const std::size_t tag = temporaryName.find('-', temporaryName.find(".twinfold-") + 10) + 1;
    temporaryName.replace(tag, 8, temporaryName.substr(tag, 8) == "00000000" ? "11111111" : "00000000");
    return temporaryName;
}

// What a sweep finds in a folder: the names it must take, written as half-written temporaries, and
// the names it must leave, written as files unless something stands there already (the temporary
// of a TemporaryFile still held).
struct Leftovers
{
    std::vector<std::string> swept, kept;

    void writeInto(const TempFolder& folder) const
    {
        for (const std::string& name : swept)
            folder.write(name, "half");
        for (const std::string& name : kept)
            if (!standsIn(folder, name))
                folder.write(name, "keep");
    }
    void expectSweptFrom(const TempFolder& folder) const
    {
        for (const std::string& name : swept)
            EXPECT_FALSE(standsIn(folder, name)) << name;
        for (const std::string& name : kept)
            EXPECT_TRUE(standsIn(folder, name)) << name;
    }
    static bool standsIn(const TempFolder& folder, const std::string& name)
    {
        std::error_code ignored;
        return std::filesystem::exists(
            std::filesystem::symlink_status(nativePath(folder.path(name)), ignored));
    }
};

// Each system's part: what tells one file from another under the same name (Linux: its inode;
// Windows: its file index), so that a file opened in place is told from one made anew.
std::uint64_t fileIdentityOf(const std::string& path);

} // namespace twinfold::test
