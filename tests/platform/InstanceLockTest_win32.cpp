/*
 * Checks that spellings Windows takes for one path give one name, and that a second holder is told
 * of the first until the first is gone. The first test compares names as text; the second takes
 * real locks, for a short path and for one long enough to be hashed.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

// Windows: a named mutex from the executable's path, in lower case with its separators made "_".
using namespace twinfold::platform;

TEST(InstanceLock, MutexNames)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Tools\\Twinfold.exe", "c:_tools_twinfold.exe"},
        {"c:/tools/TWINFOLD.EXE", "c:_tools_twinfold.exe"},
        {"D:\\Папка\\Twinfold.exe", "d:_папка_twinfold.exe"},
        {"\\\\server\\share\\Twinfold.exe", "__server_share_twinfold.exe"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(InstanceLock::lockFileName(path), name) << path;
    // 316 characters, more than the 260 (MAX_PATH) that bound a mutex name.
    const std::string longPath = "C:\\" + std::string(300, 'a') + "\\Twinfold.exe";
    const std::string hashed = InstanceLock::lockFileName(longPath);
    EXPECT_EQ(hashed.rfind("twinfold-", 0), 0u);
    EXPECT_LE(hashed.size(), 260u);
    EXPECT_EQ(hashed, InstanceLock::lockFileName(longPath));
    // Case and separators must be evened out before hashing, or these two spellings would hash
    // apart.
    EXPECT_EQ(hashed, InstanceLock::lockFileName("c:/" + std::string(300, 'A') + "/TWINFOLD.EXE"));
    EXPECT_NE(hashed, InstanceLock::lockFileName(longPath + "2"));
}

TEST(InstanceLock, SecondHolderIsBlockedUntilTheFirstDies)
{
    // The process id keeps runs at the same time from sharing a mutex.
    const std::string folder = "Twinfold-test-" + std::to_string(::GetCurrentProcessId());
    const std::string exe = "C:\\" + folder + "\\Twinfold.exe";
    {
        InstanceLock first(exe);
        EXPECT_FALSE(first.existedAlready());
        // The same program by another spelling of its path, as Windows would start it.
        EXPECT_TRUE(InstanceLock("c:/" + folder + "/TWINFOLD.EXE").existedAlready());
        EXPECT_FALSE(InstanceLock(exe + ".copy.exe").existedAlready());
        const std::string longPath = "C:\\" + std::string(300, 'a') + "\\Twinfold.exe";
        InstanceLock hashed(longPath);
        EXPECT_FALSE(hashed.existedAlready());
        EXPECT_TRUE(InstanceLock(longPath).existedAlready());
    }
    // Windows drops a named mutex when its last handle closes, so the name is free again.
    EXPECT_FALSE(InstanceLock(exe).existedAlready());
}
