#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/WideText.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

// Windows: hidden, system and read-only are attributes, whatever the name; DOS numbers are the
// system's own; devices stand under reserved names in every folder; paths may pass MAX_PATH.
using namespace twinfold::platform;
using twinfold::test::TempFolder;

namespace {

void setAttributes(const std::string& path, DWORD attributes)
{
    ASSERT_TRUE(::SetFileAttributesW(toWide(path).c_str(), attributes)) << path;
}

// Wine, unless told otherwise (ShowDotFiles), marks every name that starts with "." hidden itself.
bool systemHidesDotNames(const TempFolder& root)
{
    const std::string probe = root.write(".probe");
    const DWORD attributes = ::GetFileAttributesW(toWide(probe).c_str());
    ::DeleteFileW(toWide(probe).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

} // namespace

TEST(FileStatus, AttributesMarkHiddenSystemAndReadOnly)
{
    struct Case
    {
        const char* name;
        DWORD attributes;
        bool hidden, system, readOnly, plain;
    };
    const std::vector<Case> cases = {
        {"plain.prg", FILE_ATTRIBUTE_NORMAL, false, false, false, true},
        {"archive.prg", FILE_ATTRIBUTE_ARCHIVE, false, false, false, true},
        {"hidden.prg", FILE_ATTRIBUTE_HIDDEN, true, false, false, false},
        {"system.prg", FILE_ATTRIBUTE_SYSTEM, false, true, false, false},
        {"both.prg", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true, true, false, false},
        // Read-only files still take part in a comparison; only their deletion is refused.
        {"ro.prg", FILE_ATTRIBUTE_READONLY, false, false, true, true},
    };
    TempFolder root;
    for (const Case& c : cases) {
        const std::string file = root.write(c.name, "abc");
        setAttributes(file, c.attributes);
        const FileStatus status = fileStatus(file);
        EXPECT_TRUE(status.exists) << c.name;
        EXPECT_FALSE(status.isFolder) << c.name;
        EXPECT_EQ(status.isHidden, c.hidden) << c.name;
        EXPECT_EQ(status.isSystem, c.system) << c.name;
        EXPECT_EQ(status.isReadOnly, c.readOnly) << c.name;
        EXPECT_EQ(status.size, 3u) << c.name;
        EXPECT_EQ(status.mode & 0777, c.readOnly ? 0444u : 0666u) << c.name;
        EXPECT_EQ(isPlainFile(file), c.plain) << c.name;
    }
    // A hidden folder on the way hides nothing inside it.
    const std::string inner = root.write("cache/inner.prg");
    setAttributes(root / "cache", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(isPlainFile(inner));
    EXPECT_TRUE(fileStatus(root / "cache").isHidden);
    EXPECT_TRUE(isFolder(root / "cache"));
    EXPECT_FALSE(isPlainFile(root / "cache"));
}

TEST(FileStatus, ALeadingDotHidesNothing)
{
    TempFolder root;
    if (systemHidesDotNames(root))
        GTEST_SKIP()
            << "this system marks names that start with a dot hidden itself (Wine without ShowDotFiles)";
    const std::string dotted = root.write(".config.prg");
    EXPECT_TRUE(isPlainFile(dotted));
    EXPECT_FALSE(fileStatus(dotted).isHidden);
}

TEST(DosErrors, ReadOnlyAndFilesInUseGiveFive)
{
    TempFolder root;
    const std::string readOnly = root.write("ro.prg");
    setAttributes(readOnly, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(removeFile(readOnly), 5);
    EXPECT_TRUE(fileStatus(readOnly).exists);

    // Another program holds the file without sharing it: neither read nor deleted, and the failure
    // is the DOS "access denied" the log reports.
    const std::string held = root.write("held.prg", "in use");
    const HANDLE holder = ::CreateFileW(toWide(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(removeFile(held), 5);
    std::string content;
    EXPECT_FALSE(readFile(held, content, 100));
    EXPECT_EQ(openRegularFileForReading(held), -1);
    EXPECT_EQ(dosErrorCode(errno, held), 5);
    ::CloseHandle(holder);
    EXPECT_EQ(removeFile(held), 0);
    EXPECT_FALSE(fileStatus(held).exists);
}

// Reserved names stand for devices in every folder: neither read, nor written, nor waited on.
TEST(FileContent, DevicesAreNoFiles)
{
    TempFolder root;
    std::string content;
    for (const std::string& device : {root / "NUL", root / "con", std::string("NUL")}) {
        EXPECT_FALSE(readFile(device, content, 100)) << device;
        EXPECT_EQ(openRegularFileForReading(device), -1) << device;
        EXPECT_FALSE(writeFile(device, "x")) << device;
    }
    EXPECT_EQ(openRegularFileForReading(root.path()), -1);
    EXPECT_EQ(errno, EISDIR);
}

// The descriptors are the C runtime's over the files' handles: one opened for reading refuses to
// write.
TEST(FileContent, DescriptorsOpenedForReadingRefuseToWrite)
{
    TempFolder root;
    const std::string file = root.write("t.dbf", std::string("012ab56789\0\0z", 13));

    unsigned mode = 0;
    const int reading = openRegularFileForReading(file, &mode);
    ASSERT_GE(reading, 0);
    EXPECT_EQ(mode, 0666u);
    char buffer[32];
    EXPECT_EQ(::_read(reading, buffer, sizeof buffer), 13);
    errno = 0;
    EXPECT_FALSE(writeAll(reading, "x", 1));
    EXPECT_NE(errno, 0);
    errno = 0;
    EXPECT_FALSE(writeAt(reading, "x", 1, 0));
    EXPECT_NE(errno, 0);
    ::_close(reading);

    setAttributes(file, FILE_ATTRIBUTE_READONLY);
    const int readOnly = openRegularFileForReading(file, &mode);
    ASSERT_GE(readOnly, 0);
    EXPECT_EQ(mode, 0444u);
    ::_close(readOnly);
}

// Past MAX_PATH the wide functions need the "\\?\" form, which skips the system's clean-up of the
// path: "..", mixed separators and trailing dots must still work as in a short path.
TEST(LongPaths, WorkPastMaxPath)
{
    TempFolder root;
    std::string deep = root.path();
    for (char c = 'a'; c < 'g'; ++c) {
        deep += "\\" + std::string(60, c);
        ASSERT_EQ(createFolder(deep), 0) << deep.size();
    }
    const std::string file = deep + "\\Long.prg";
    ASSERT_GT(file.size(), 300u);
    ASSERT_TRUE(writeFile(file, "long"));
    EXPECT_TRUE(isPlainFile(file));
    EXPECT_TRUE(isPlainFile(deep + "/long.PRG"));
    EXPECT_TRUE(isPlainFile(deep + "\\Long.prg. "));
    EXPECT_TRUE(isPlainFile(deep + "\\..\\" + std::string(60, 'f') + "\\Long.prg"));
    EXPECT_EQ(fileStatus(file).size, 4u);
    ASSERT_TRUE(setFileTimes(file, 1459468800));
    EXPECT_EQ(fileStatus(file).modifiedSeconds, 1459468800);
    EXPECT_EQ(folderEntries(deep), (std::vector<std::string>{"Long.prg"}));
    ASSERT_TRUE(writeOwnFileWhole(file, "whole"));
    std::string read;
    EXPECT_EQ(readOwnFile(file, read, 100), OwnFileRead::Read);
    EXPECT_EQ(read, "whole");
    EXPECT_EQ(folderEntries(deep), (std::vector<std::string>{"Long.prg"}));
    EXPECT_EQ(removeFile(file), 0);
    EXPECT_EQ(removeFile(file), 2);
}

TEST(ProcessPaths, ExecutableAndCurrentFolder)
{
    const std::string exe = executablePath();
    EXPECT_TRUE(isAbsolutePath(exe)) << exe;
    EXPECT_TRUE(isPlainFile(exe)) << exe;
    EXPECT_EQ(exe.find('/'), std::string::npos) << exe;
    EXPECT_EQ(exe.rfind("\\\\?\\", 0), std::string::npos) << exe;
    EXPECT_EQ(executableBaseName("C:\\Tools\\TWINFOLD.EXE"), "TWINFOLD");
    EXPECT_EQ(executableBaseName("C:\\Tools\\Twinfold.Exe"), "Twinfold");
    EXPECT_EQ(executableBaseName("C:\\Tools\\twinfold-1.0"), "twinfold-1.0");

    TempFolder root;
    const std::string before = currentFolder();
    ASSERT_TRUE(::SetCurrentDirectoryW(toWide(root.path()).c_str()));
    const std::string here = currentFolder();
    EXPECT_TRUE(isAbsolutePath(here)) << here;
    EXPECT_NE(here.back(), '\\');
    EXPECT_TRUE(isPlainFile(absolutePath("missing.prg")) == false);
    root.write("here.prg");
    EXPECT_TRUE(isPlainFile(absolutePath("here.prg")));
    EXPECT_EQ(absolutePath("here.prg"), here + "\\here.prg");
    EXPECT_EQ(absolutePath("D:\\x.prg"), "D:\\x.prg");
    EXPECT_EQ(absolutePath("\\x.prg"), here.substr(0, 2) + "\\x.prg");
    // A drive's root keeps its separator: "C:" alone would name the drive's current folder.
    ASSERT_TRUE(::SetCurrentDirectoryW(L"C:\\"));
    EXPECT_EQ(currentFolder(), "C:\\");
    EXPECT_EQ(absolutePath("x.prg"), "C:\\x.prg");
    ASSERT_TRUE(::SetCurrentDirectoryW(toWide(before).c_str()));
}

// Only making a file there tells whether a folder takes files; the probe leaves nothing behind.
TEST(WritableFolders, AskTheFolderAndLeaveNothing)
{
    TempFolder root;
    const std::string file = root.write("a.prg");
    EXPECT_TRUE(isWritableFolder(root.path()));
    EXPECT_TRUE(isWritableFolder(root.asFolder()));
    EXPECT_TRUE(isOwnWritableFolder(root.path()));
    EXPECT_FALSE(isWritableFolder(file));
    EXPECT_FALSE(isWritableFolder(root / "missing"));
    EXPECT_EQ(folderEntries(root.path()), (std::vector<std::string>{"a.prg"}));
}
