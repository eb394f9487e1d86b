/*
 * Checks the lock that an executable's path gives on POSIX systems: a second holder learns of the
 * first, and the lock ends with the first holder's scope. Two tests set or clear the run-time
 * folder variable before making a lock, because it decides where the lock file lies; another hands
 * the folder to the constructor. The name test compares text alone and takes no lock.
 */
#include "platform/InstanceLock.h"

#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace twinfold::platform;
using twinfold::test::TempFolder;

namespace {

// Points $XDG_RUNTIME_DIR somewhere (std::nullopt: nowhere) for the life of one test.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(const std::optional<std::string>& value) : m_variable("XDG_RUNTIME_DIR", value) {}

private:
    twinfold::test::ScopedVariable m_variable;
};

} // namespace

TEST(InstanceLock, SecondHolderIsBlockedUntilTheFirstDies)
{
    TempFolder runtime;
    // Made after the folder and before the locks, so at the end the locks go first, then the
    // variable, then the folder it names.
    RuntimeFolder env(runtime.path());
    const std::string exe = "/opt/twinfold/bin/Twinfold";
    {
        InstanceLock first(exe);
        EXPECT_FALSE(first.existedAlready());
        EXPECT_TRUE(::access((runtime / InstanceLock::lockFileName(exe)).c_str(), F_OK) == 0);
        // flock conflicts between two open file descriptions even inside one process.
        InstanceLock second(exe);
        EXPECT_TRUE(second.existedAlready());
        // The whole path makes the name, so a path that only ends differently has a lock of its
        // own.
        InstanceLock otherPath("/opt/twinfold/bin/Twinfold-copy");
        EXPECT_FALSE(otherPath.existedAlready());
    }
    InstanceLock afterwards(exe);
    EXPECT_FALSE(afterwards.existedAlready());
}

TEST(InstanceLock, FileNames)
{
    EXPECT_EQ(InstanceLock::lockFileName("/usr/bin/twinfold"), "_usr_bin_twinfold.lock");
    // 310 bytes, 315 with ".lock": more than the 255 a file name may have on common file systems.
    const std::string longPath = "/" + std::string(300, 'a') + "/twinfold";
    const std::string hashed = InstanceLock::lockFileName(longPath);
    EXPECT_LE(hashed.size(), 255u);
    EXPECT_EQ(hashed, InstanceLock::lockFileName(longPath));
    // One more character at the very end must still change the name, which cutting the path short
    // would not do.
    EXPECT_NE(hashed, InstanceLock::lockFileName(longPath + "2"));
    const std::string exactly = "/" + std::string(249, 'b'); // 250 bytes + ".lock" = 255
    EXPECT_EQ(InstanceLock::lockFileName(exactly).size(), 255u);
    // 251 bytes and ".lock" make 256, one too many, so the name takes its hashed form.
    EXPECT_EQ(InstanceLock::lockFileName(exactly + "c").rfind("twinfold-", 0), 0u);
}

TEST(InstanceLock, FallbackFolderInTmpIsPrivate)
{
    RuntimeFolder env(std::nullopt);
    const std::string folder = "/tmp/twinfold-" + std::to_string(::getuid());
    // The process id keeps test runs at the same time from blocking each other in the shared
    // folder.
    const std::string exe = "/opt/twinfold-test-" + std::to_string(::getpid()) + "/Twinfold";
    {
        InstanceLock first(exe);
        InstanceLock second(exe);
        EXPECT_TRUE(second.existedAlready());
    }
    struct stat st
    {
    };
    // lstat, since stat would follow a link and report the folder behind it.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::unlink((folder + "/" + InstanceLock::lockFileName(exe)).c_str());
}

TEST(InstanceLock, PrivateFolderIsMadeClosedAndRefusedWhenOpenOrLinked)
{
    TempFolder root;
    const std::string exe = "/opt/twinfold/Twinfold";

    const std::string fresh = root / "fresh";
    {
        InstanceLock first(exe, fresh);
        EXPECT_TRUE(InstanceLock(exe, fresh).existedAlready());
    }
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder open to others, or a symbolic link planted in its place, is not trusted with the lock:
    // the program runs unguarded and no lock file appears there.
    const std::string open = root.folder("open");
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const std::string real = root.folder("real");
    ASSERT_EQ(::chmod(real.c_str(), 0700), 0);
    const std::string link = root / "link";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    for (const std::string& folder : {open, link}) {
        // Held while the second is made: without a living first holder, the false below would
        // prove nothing.
        InstanceLock first(exe, folder);
        EXPECT_FALSE(InstanceLock(exe, folder).existedAlready()) << folder;
    }
    EXPECT_NE(::access((open + "/" + InstanceLock::lockFileName(exe)).c_str(), F_OK), 0);
    // The folder behind the link is itself private, so only the link can be the reason for
    // refusing it.
    EXPECT_NE(::access((real + "/" + InstanceLock::lockFileName(exe)).c_str(), F_OK), 0);
}
