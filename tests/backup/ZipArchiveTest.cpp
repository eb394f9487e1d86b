#include "backup/ZipArchive.h"

#include "backup/LeftOutText.h"
#include "backup/ZipEntry.h"
#include "platform/FileSystem.h"
#include "support/CommandOutput.h"
#include "tests/backup/ZipArchiveFixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sstream>
#include <zlib.h>

namespace twinfold {
namespace {

using namespace ziptest;
using test::commandOutput;
using test::TempFolder;

// The Proj2 file is listed before the Proj1 files, so a writer that sorted its entries would fail
// here. The third file is random data that deflate cannot shrink, yet method 8 is still expected:
// the writer does not switch to stored entries.
TEST_F(ZipArchiveTest, StoresEachFileDeflatedUnderItsFullPathInListOrder)
{
    // The text is kept in a variable because its CRC is worked out again below from the same
    // bytes.
    const std::string text = "PROCEDURE Main()\n   ? \"Hello\"\nRETURN\n";
    const std::string mainPrg = m_folder.write("Proj2/main.prg", text);
    const std::string header = m_folder.write("Proj1/include/defs.ch", "#define X 1\n");
    const std::string blob = m_folder.write("Proj1/lib/blob.lib", randomBytes(100000, 7));
    ASSERT_TRUE(platform::setFileTimes(mainPrg, 1459505109)); // 2016-04-01 13:05:09 in Moscow

    ASSERT_EQ(compress({mainPrg, header, blob}), ZipResult::Written);

    const SeenArchive seen = readWithPython(m_archive);
    EXPECT_EQ(seen.verdict, "ok");
    // This is an ASSERT because the loop indexes seen.entries, and a shorter vector would be read
    // past its end.
    ASSERT_EQ(seen.entries.size(), 3u);
    const std::vector<std::string> expectedNames{entryNameOf(mainPrg), entryNameOf(header),
                                                 entryNameOf(blob)};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expectedNames[i]);
        const SeenEntry& e = seen.entries[i];
        EXPECT_EQ(e.nameHex, hex(expectedNames[i]));
        EXPECT_EQ(e.method, 8); // deflate
        EXPECT_EQ(e.flags, 0u); // level 6 sets no level bits; ASCII names need no UTF-8 flag
        // Host 0 is the DOS family and 20 means version 2.0 of the format. The host decides how
        // readers take the external attributes and the name's code page.
        EXPECT_EQ(e.versionMadeBy, 20);
        EXPECT_EQ(e.hostSystem, 0);
        // An ASCII name has the same bytes in CP866 and UTF-8, so no Unicode Path field is needed,
        // and sizes this small need no ZIP64 field.
        EXPECT_EQ(e.centralExtraHex, "");
        EXPECT_EQ(e.localExtraHex, "");
    }
    // A ZIP entry's CRC covers the data before compression, so it can be computed from the source
    // text, with zlib's starting value of 0.
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    // Eight hex digits and the terminating null; %08lx keeps leading zeros, so the text has a
    // fixed width to compare.
    char crcHex[9];
    std::snprintf(crcHex, sizeof crcHex, "%08lx", crc);
    EXPECT_EQ(seen.entries[0].crc, crcHex);
    // DOS times keep even seconds.
    EXPECT_EQ(seen.entries[0].dateTime, "2016-04-01-13-05-08");

    // Starting at -1 keeps a command that never reports a status from passing as a success.
    int exitCode = -1;
    commandOutput("unzip -tqq '" + m_archive + "'", &exitCode);
    EXPECT_EQ(exitCode, 0);
}

// One file compresses well and the other not at all, so both long matches and literal data go
// through minizip's inflater.
TEST_F(ZipArchiveTest, MinizipReaderGetsTheDataBack)
{
    const std::string a = m_folder.write("a/one.txt", std::string(50000, 'x') + "end");
    const std::string b = m_folder.write("b/two.bin", randomBytes(70000, 3));
    ASSERT_EQ(compress({a, b}), ZipResult::Written);

    unzFile zip = unzOpen64(m_archive.c_str());
    ASSERT_NE(zip, nullptr);
    // The second call to randomBytes must give the same bytes as the first, so the size and seed
    // have to match those used for b.
    std::vector<std::pair<std::string, std::string>> expected{
        {entryNameOf(a), std::string(50000, 'x') + "end"}, {entryNameOf(b), randomBytes(70000, 3)}};
    ASSERT_EQ(unzGoToFirstFile(zip), UNZ_OK);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // unzGoToFirstFile already stands on entry 0, so the reader moves on only from the second
        // round.
        if (i > 0) {
            ASSERT_EQ(unzGoToNextFile(zip), UNZ_OK);
        }
        char name[1024];
        unz_file_info64 info;
        ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(std::string(name), expected[i].first);
        EXPECT_EQ(info.compression_method, static_cast<uLong>(Z_DEFLATED));
        // Bit 0 of the internal attributes would mark the entry as text, which some tools use to
        // convert line ends.
        EXPECT_EQ(info.internal_fa, 0u);
        ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        std::string data(info.uncompressed_size + 16, '\0');
        const int got = unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        // Cuts off the 16 spare bytes before the comparison. A negative result is an error code;
        // turning it into 0 makes the comparison fail instead of asking for an enormous string.
        data.resize(got < 0 ? 0 : got);
        EXPECT_EQ(data, expected[i].second);
        // minizip compares the CRC here only when the entry was read to its end, which the single
        // read above does.
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK); // UNZ_CRCERROR on a wrong CRC
    }
    // The end of the list right after the last expected entry shows that nothing extra was
    // written.
    EXPECT_EQ(unzGoToNextFile(zip), UNZ_END_OF_LIST_OF_FILE);
    unzClose(zip);
}

// A name that CP866 can hold is stored in CP866 without the flag; any other valid name goes in as
// UTF-8 with it. П, for example, is D0 9F in UTF-8 and the single byte 8F in CP866. Both kinds
// carry the Unicode Path field.
TEST_F(ZipArchiveTest, NamesGoInCp866OrInUtf8WithTheFlagAndCarryTheUnicodePath)
{
    struct Case
    {
        std::string relative;
        std::string storedTail; // the name bytes after the temporary folder
        bool utf8Flag;
    };
    const std::vector<Case> cases{
        // П р о е к т / О т ч ё т . p r g in CP866
        {"Проект/Отчёт.prg", "\x8f\xe0\xae\xa5\xaa\xe2/\x8e\xe2\xe7\xf1\xe2.prg", false},
        // The euro sign exists in Windows-1251 but not in CP866; the kanji in neither.
        {"Цена€.txt", "Цена€.txt", true},
        {"日本/x.c", "日本/x.c", true},
    };
    std::vector<std::string> files;
    for (const auto& c : cases)
        files.push_back(m_folder.write(c.relative, "data " + c.relative));
    ASSERT_EQ(compress(files), ZipResult::Written);

    const SeenArchive seen = readWithPython(m_archive);
    EXPECT_EQ(seen.verdict, "ok");
    ASSERT_EQ(seen.entries.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].relative);
        // The folder part has the same bytes in both forms, so the temporary folder's own path
        // must be ASCII for the CP866 case to match.
        const std::string stored = entryNameOf(m_folder.path()) + "/" + cases[i].storedTail;
        const std::string utf8 = entryNameOf(m_folder.path()) + "/" + cases[i].relative;
        EXPECT_EQ(seen.entries[i].nameHex, hex(stored));
        // 0x800 is bit 11 of the general purpose flags, which declares the name to be UTF-8.
        EXPECT_EQ((seen.entries[i].flags & 0x800) != 0, cases[i].utf8Flag);
        // The field holds a CRC of the stored name beside the UTF-8 path, so a reader can tell
        // that it still belongs to the name. That is why both forms are needed to build the
        // expected bytes.
        EXPECT_EQ(seen.entries[i].centralExtraHex, unicodePathFieldHex(stored, utf8));
        EXPECT_EQ(seen.entries[i].localExtraHex, unicodePathFieldHex(stored, utf8));
    }
}

// An unreadable file is no error for the run: the result stays Written, and the gap shows only in
// the entries.
TEST_F(ZipArchiveTest, FilesThatCannotBeReadAreLeftOutButStillCounted)
{
    const std::string first = m_folder.write("p/first.c", "1");
    const std::string last = m_folder.write("p/last.c", "3");
    // This path is never created, while the next one exists but is a folder; both ways of being
    // unreadable are covered.
    const std::string vanished = m_folder.path() + "/p/vanished.c";
    const std::string folder = m_folder.path() + "/p";
    std::vector<std::pair<int, std::string>> calls;
    // The index counts from 1 and the count is the length of the list, left-out files included, so
    // a progress display still ends at 4 of 4. Returning true lets the run go on.
    const auto progress = [&](int index, const std::string& file, int count) {
        EXPECT_EQ(count, 4);
        calls.emplace_back(index, file);
        return true;
    };

    ASSERT_EQ(COMPRESSFILES(m_archive, {first, vanished, folder, last}, progress), ZipResult::Written);

    const std::vector<std::pair<int, std::string>> expectedCalls{
        {1, first}, {2, vanished}, {3, folder}, {4, last}};
    EXPECT_EQ(calls, expectedCalls);
    const SeenArchive seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), 2u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(first)));
    EXPECT_EQ(seen.entries[1].nameHex, hex(entryNameOf(last)));
}

// On a case-sensitive system the listed spelling names no file directly, so the writer has to find
// the real one and take its spelling.
TEST_F(ZipArchiveTest, NamesAreTheFilesAsFoundOnDiskNormalised)
{
    const std::string onDisk = m_folder.write("Proj/Src/Main.prg", "x");
    // Dropping "." and cancelling "tools/.." leaves proj/SRC/MAIN.PRG, which matches
    // Proj/Src/Main.prg apart from case. No tools folder exists, so the cancelling has to work on
    // the text and not on the disk.
    const std::string listed = m_folder.path() + "/proj/./tools/../SRC/MAIN.PRG";
    // With false as the second argument only the file name is stored, without its folders.
    ASSERT_EQ(compress({listed}, false), ZipResult::Written);
    const SeenArchive seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_EQ(seen.entries[0].nameHex, hex("Main.prg"));

    ASSERT_EQ(compress({listed}), ZipResult::Written);
    // at() throws on an empty list, so a missing entry fails the test instead of reading out of
    // bounds.
    EXPECT_EQ(readWithPython(m_archive).entries.at(0).nameHex, hex(entryNameOf(onDisk)));
}

// Entry names are relative, so the leading slash goes. A ".." removes the part before it, and at
// the root it is simply dropped: "/../../work/b.c" becomes "work/b.c".
TEST(ZipEntryNameTest, NormalisesDotsAndSeparators)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/work/a/b.c", "work/a/b.c"},
        {"/work/./a//b.c", "work/a/b.c"},
        {"/work/x/../a/b.c", "work/a/b.c"},
        {"/../../work/b.c", "work/b.c"},
        {"rel/../b.c", "b.c"},
        {"/a/b/..", "a"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(normalisedEntryPath(path), expected) << path;
}

// A Windows path keeps its drive in the entry name, with "/" for every "\", and ".." stops at the
// drive; on Linux "\" and ":" are parts of names.
TEST(ZipEntryNameTest, WindowsPathsOnTheirSystem)
{
    // The system is asked at run time, so both columns of expectations are compiled everywhere and
    // only one is compared.
    const bool windows = platform::folderSeparator() == '\\';
    // In the second case on Windows the first ".." removes Work and the second finds only the
    // drive, which stays: "C:/a.prg". In the last case the slash before "C:" makes it an ordinary
    // part, so ".." removes it on both systems.
    const struct
    {
        const char* path;
        const char* onLinux;
        const char* onWindows;
    } cases[] = {
        {"C:\\Work\\a.prg", "C:\\Work\\a.prg", "C:/Work/a.prg"},
        {"C:\\Work\\..\\..\\a.prg", "C:\\Work\\..\\..\\a.prg", "C:/a.prg"},
        {"c:/x/./y\\b.c", "c:/x/y\\b.c", "c:/x/y/b.c"},
        {"/C:/../a", "a", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalisedEntryPath(c.path), windows ? c.onWindows : c.onLinux) << c.path;
    // Unlike normalisedEntryPath, withoutDotParts keeps the leading separator as written and joins
    // the remaining parts with the system's own, so its result still names a file on disk.
    EXPECT_EQ(withoutDotParts("/work/x/../a/./b.c"), windows ? "/work\\a\\b.c" : "/work/a/b.c");
    if (windows) {
        EXPECT_EQ(withoutDotParts("C:\\Work\\src\\..\\..\\a.prg"), "C:\\a.prg");
    }
}

// One entry after the second run shows that the archive is replaced as a whole and not appended
// to.
TEST_F(ZipArchiveTest, AnExistingArchiveIsReplacedOnlyWithOverwrite)
{
    const std::string a = m_folder.write("a.c", "a");
    const std::string b = m_folder.write("b.c", "b");
    ASSERT_EQ(compress({a}), ZipResult::Written);
    ASSERT_EQ(compress({b}), ZipResult::Written);
    SeenArchive seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(b)));

    // The last argument forbids overwriting, so the run is refused and the archive must still hold
    // b.
    EXPECT_EQ(COMPRESSFILES(m_archive, {a}, nullptr, false), ZipResult::CannotCreate);
    seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(b)));
}

TEST_F(ZipArchiveTest, AnArchiveThatCannotBeCreatedLeavesNothing)
{
    const std::string a = m_folder.write("a.c", "a");
    // The writer does not create a missing target folder; the check below makes sure none
    // appeared.
    const std::string missingFolder = m_folder.path() + "/NOBACKUP/x.zip";
    EXPECT_EQ(COMPRESSFILES(missingFolder, {a}, nullptr), ZipResult::CannotCreate);
    EXPECT_FALSE(platform::fileStatus(m_folder.path() + "/NOBACKUP").exists);

    const std::string folderInTheWay = m_folder.path() + "/BACKUP/in-the-way.zip";
    ASSERT_EQ(platform::createFolder(folderInTheWay), 0);
    // The file inside makes the loss of the folder's contents visible, should the writer clear its
    // way to the name.
    m_folder.write("BACKUP/in-the-way.zip/keep.txt", "k");
    EXPECT_EQ(COMPRESSFILES(folderInTheWay, {a}, nullptr), ZipResult::CannotCreate);
    EXPECT_TRUE(platform::fileStatus(folderInTheWay + "/keep.txt").exists);
}

TEST_F(ZipArchiveTest, AStopFromTheCallbackRemovesThePartialArchive)
{
    const std::string a = m_folder.write("a.c", randomBytes(40000, 1));
    const std::string b = m_folder.write("b.c", "b");
    // Starts as true, so the check below passes only if the callback really ran for the second
    // file and saw no archive.
    bool underItsNameDuringWriting = true;
    std::vector<std::string> duringWriting;
    const auto stopAtSecond = [&](int index, const std::string&, int) {
        if (index == 2) {
            underItsNameDuringWriting = platform::fileStatus(m_archive).exists;
            duringWriting = platform::folderEntries(platform::folderOf(m_archive));
        }
        // True for the first file and false for the second, so the run stops after it has begun
        // its temporary file.
        return index < 2;
    };
    EXPECT_EQ(COMPRESSFILES(m_archive, {a, b}, stopAtSecond), ZipResult::Stopped);
    // Written under a hidden temporary name, never half-done under its own.
    EXPECT_FALSE(underItsNameDuringWriting);
    ASSERT_EQ(duringWriting.size(), 1u);
    // rfind with position 0 can match only at the start, which makes it a prefix test. The rest of
    // the temporary name is left open.
    EXPECT_EQ(duringWriting[0].rfind(".~" + platform::fileNameOf(m_archive), 0), 0u) << duringWriting[0];
    // The listing taken during writing showed the hidden name, so an empty one here means the
    // temporary is gone too.
    EXPECT_TRUE(platform::folderEntries(platform::folderOf(m_archive)).empty());
}

TEST_F(ZipArchiveTest, TheBlockCallbackRunsPerBlockAndCanStopMidFile)
{
    // 40000 bytes are three blocks of 16384, the last one short; "b" is one block.
    const std::string a = m_folder.write("a.c", randomBytes(40000, 2));
    const std::string b = m_folder.write("b.c", "b");
    int blocks = 0;
    // Counts and always returns true, so it never stops the run.
    const auto countBlocks = [&] { return ++blocks > 0; };
    ASSERT_EQ(COMPRESSFILES(m_archive, {a, b}, nullptr, true, true, "", countBlocks), ZipResult::Written);
    EXPECT_EQ(blocks, 4);

    blocks = 0;
    // True for the first block and false for the second, so the stop falls inside a.c, with its
    // third block and all of b.c still to come.
    const auto stopInSecondBlock = [&] { return ++blocks < 2; };
    // Taken before the second run, which may overwrite: a writer that truncated the old archive at
    // its start would fail the comparison below.
    const std::string complete = test::readBytes(m_archive);
    EXPECT_EQ(COMPRESSFILES(m_archive, {a, b}, nullptr, true, true, "", stopInSecondBlock),
              ZipResult::Stopped);
    EXPECT_EQ(blocks, 2);
    // The stopped archive never took the name: the complete one of the same name stays as it was.
    EXPECT_EQ(test::readBytes(m_archive), complete);
    EXPECT_EQ(platform::folderEntries(platform::folderOf(m_archive)).size(), 1u);
}

TEST_F(ZipArchiveTest, EntryCountsAtAndPastTheLimitOfThePlainDirectoryRecord)
{
    // The plain end record counts to 65,535 at most, and readers take that very value as a pointer
    // to a ZIP64 record. Each entry is a file of its own: a file listed twice is stored once.
    std::vector<std::string> files;
    for (int i = 0; i < 65536; ++i)
        files.push_back(m_folder.write("many/x" + std::to_string(i) + ".c", "x"));
    for (const std::size_t count : {std::size_t(65534), std::size_t(65535), std::size_t(65536)}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(compress(std::vector<std::string>(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(count))),
                  ZipResult::Written);
        const SeenArchive seen = readWithPython(m_archive, false);
        EXPECT_EQ(seen.entries.size(), count);
        unzFile zip = unzOpen64(m_archive.c_str());
        ASSERT_NE(zip, nullptr);
        unz_global_info64 global;
        ASSERT_EQ(unzGetGlobalInfo64(zip, &global), UNZ_OK);
        EXPECT_EQ(global.number_entry, count);
        unzClose(zip);
        int exitCode = -1;
        const std::string said = commandOutput("unzip -tqq '" + m_archive + "' 2>&1", &exitCode);
        EXPECT_EQ(exitCode, 0) << said.substr(0, 1500);
    }
}

// The file is dated 365 days after the epoch, in 1971, while DOS dates begin in 1980. The year is
// stored as an offset from 1980, so a date before it has to be raised to the first one.
TEST_F(ZipArchiveTest, OldFilesGetTheFirstDosDate)
{
    const std::string old = m_folder.write("old.c", "o");
    ASSERT_TRUE(platform::setFileTimes(old, 86400 * 365));
    ASSERT_EQ(compress({old}), ZipResult::Written);
    EXPECT_EQ(readWithPython(m_archive).entries.at(0).dateTime, "1980-01-01-00-00-00");
}

// The DOS year has 7 bits, so it ends at 1980 + 127 = 2107. Seconds are stored in steps of two,
// which makes 58 the largest.
TEST_F(ZipArchiveTest, FilesBeyondTheLastDosYearGetTheLastDosDate)
{
    const std::string future = m_folder.write("future.c", "f");
    ASSERT_TRUE(platform::setFileTimes(future, 7258118400)); // 2200-01-01 UTC
    ASSERT_EQ(compress({future}), ZipResult::Written);
    EXPECT_EQ(readWithPython(m_archive).entries.at(0).dateTime, "2107-12-31-23-59-58");
}

// Both files are dated noon UTC: January gives 13:00 at one hour's offset and July 14:00 at two.
// Using one offset for both would put one of them an hour out, whatever the season of the test
// run.
TEST_F(ZipArchiveTest, EntryTimesAreTheLocalTimeOfTheFilesOwnDate)
{
    // In a zone with daylight saving the offset is the one in force at the file's date, not today's.
    useTimeZone("Europe/Berlin");
    const std::string winter = m_folder.write("winter.c", "w");
    const std::string summer = m_folder.write("summer.c", "s");
    ASSERT_TRUE(platform::setFileTimes(winter, 1452859200)); // 2016-01-15 12:00:00 UTC
    ASSERT_TRUE(platform::setFileTimes(summer, 1467374400)); // 2016-07-01 12:00:00 UTC
    ASSERT_EQ(compress({winter, summer}), ZipResult::Written);
    const SeenArchive seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), 2u);
    EXPECT_EQ(seen.entries[0].dateTime, "2016-01-15-13-00-00");
    EXPECT_EQ(seen.entries[1].dateTime, "2016-07-01-14-00-00");
}

// The byte E9 opens a three-byte sequence in UTF-8, but a dot follows, so the name cannot be
// decoded. It has no UTF-8 form to offer, hence neither the flag nor a Unicode Path field.
TEST_F(ZipArchiveTest, ANameThatIsNoUtf8GoesAsItsBytesAndNotAsUtf8)
{
    // "café" in Latin-1, as a file copied from another system may be named.
    const std::string foreign = m_folder.write("caf\xe9.prg", "c");
    ASSERT_EQ(compress({foreign}), ZipResult::Written);
    const SeenArchive seen = readWithPython(m_archive);
    EXPECT_EQ(seen.verdict, "ok");
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(foreign)));
    EXPECT_EQ(seen.entries[0].flags & 0x800, 0u);
    EXPECT_EQ(seen.entries[0].centralExtraHex, "");
    EXPECT_EQ(seen.entries[0].localExtraHex, "");
}

TEST_F(ZipArchiveTest, FilesOfFourGibibytesAndMoreBecomeZip64Entries)
{
    const std::string huge = m_folder.path() + "/huge.dbf";
    // In a 32-bit field this size would wrap to 1, so a truncated value could not pass for the
    // real one.
    const std::uint64_t size = (std::uint64_t(1) << 32) + 1;
    // resize_file works only on an existing file, so an empty one is made first.
    test::writeBytes(huge, "");
    std::filesystem::resize_file(test::nativePath(huge), size); // sparse: no disk space is used
    const std::string small = m_folder.write("small.c", "s");

    ASSERT_EQ(compress({huge, small}), ZipResult::Written);

    const SeenArchive seen = readWithPython(m_archive, false);
    ASSERT_EQ(seen.entries.size(), 2u);
    EXPECT_EQ(seen.entries[0].size, size);
    EXPECT_EQ(seen.entries[0].centralExtraHex.substr(0, 4), "0100"); // ZIP64 extended information
    EXPECT_EQ(seen.entries[0].localExtraHex.substr(0, 4), "0100");
    // The small file comes after the huge one to show that the following entry is still found and
    // has its own size.
    EXPECT_EQ(seen.entries[1].nameHex, hex(entryNameOf(small)));
    EXPECT_EQ(seen.entries[1].size, 1u);

    // Info-ZIP's lister takes the ZIP64 size as well. (minizip 1.1's reader is no judge here: on 64-bit
    // systems it never reads the ZIP64 sizes of any archive.)
    int exitCode = -1;
    const std::string listing = commandOutput("zipinfo -l '" + m_archive + "'", &exitCode);
    EXPECT_EQ(exitCode, 0) << listing;
    EXPECT_NE(listing.find(std::to_string(size)), std::string::npos) << listing;
}

// Files of every kind the threads meet: empty, one byte, at and around the block size, text,
// random bytes, zeros, a name in Cyrillic, and one that has gone.
std::vector<std::string> mixedFiles(const TempFolder& folder)
{
    std::vector<std::string> files;
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += "LOCAL nIndex" + std::to_string(i * 7919 % 100003) + " := QOut(cName)\n";
    std::size_t k = 0;
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(16383), std::size_t(16384),
                                   std::size_t(16385), std::size_t(40000), std::size_t(65537), text.size()})
        files.push_back(folder.write("mixed/t" + std::to_string(k++) + ".prg", text.substr(0, size)));
    files.push_back(folder.write("mixed/random.bin", randomBytes(300000, 5)));
    files.push_back(folder.write("mixed/zeros.dbf", std::string(5 << 20, '\0')));
    files.push_back(folder.write("mixed/Проект/Отчёт.prg", text.substr(1000, 5000)));
    files.push_back(folder.path() + "/mixed/gone.c");
    for (int i = 0; i < 40; ++i)
        files.push_back(folder.write("mixed/many/m" + std::to_string(i) + ".c", text.substr(i * 977, 1000 + i * 300)));
    return files;
}

TEST_F(ZipArchiveTest, TheArchivesBytesAreTheSameForAnyNumberOfThreads)
{
    const std::vector<std::string> files = mixedFiles(m_folder);
    std::string oneThread;
    for (const unsigned threads : {1u, 2u, 3u, 8u, 0u}) {
        SCOPED_TRACE(threads);
        ZipWriting writing;
        writing.threads = threads;
        ASSERT_EQ(COMPRESSFILES(m_archive, files, nullptr, true, true, "", {}, writing), ZipResult::Written);
        const std::string bytes = test::readBytes(m_archive);
        if (threads == 1)
            oneThread = bytes;
        else
            EXPECT_TRUE(bytes == oneThread) << bytes.size() << " bytes against " << oneThread.size();
    }
    EXPECT_EQ(readWithMinizip(m_archive).size(), files.size() - 1);
}

// The data of each entry is the one raw deflate stream that zlib makes of the whole file with the
// archive's settings, as minizip made it when it deflated the files itself.
TEST_F(ZipArchiveTest, EachEntryIsOneDeflateStreamOfItsWholeFile)
{
    const std::vector<std::string> files = mixedFiles(m_folder);
    ZipWriting writing;
    writing.threads = 4;
    ASSERT_EQ(COMPRESSFILES(m_archive, files, nullptr, true, true, "", {}, writing), ZipResult::Written);

    unzFile zip = unzOpen64(m_archive.c_str());
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(unzGoToFirstFile(zip), UNZ_OK);
    int compared = 0;
    for (const std::string& file : files) {
        if (!platform::fileStatus(file).exists)
            continue;
        SCOPED_TRACE(file);
        const std::string content = test::readBytes(file);
        z_stream stream{};
        ASSERT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string expected(deflateBound(&stream, content.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = reinterpret_cast<Bytef*>(expected.data());
        stream.avail_out = static_cast<uInt>(expected.size());
        ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        expected.resize(stream.total_out);
        deflateEnd(&stream);

        int method = 0, level = 0;
        ASSERT_EQ(unzOpenCurrentFile2(zip, &method, &level, 1), UNZ_OK);
        std::string raw(expected.size() + 64, '\0');
        const int got = unzReadCurrentFile(zip, raw.data(), static_cast<unsigned>(raw.size()));
        raw.resize(got < 0 ? 0 : got);
        unzCloseCurrentFile(zip);
        EXPECT_EQ(method, Z_DEFLATED);
        EXPECT_TRUE(raw == expected) << raw.size() << " stored bytes against " << expected.size();
        ++compared;
        unzGoToNextFile(zip);
    }
    unzClose(zip);
    EXPECT_EQ(compared, static_cast<int>(files.size()) - 1);
}

TEST_F(ZipArchiveTest, AFileListedTwiceIsStoredOnce)
{
    // A project line matching ".c" and ".ch" is two rows of one file.
    const std::string main = m_folder.write("Proj/src/main.c", "int main() { return 0; }\n");
    const std::string other = m_folder.write("Proj/src/other.c", "other\n");
    std::vector<LeftOutFile> leftOut{{"stale", LeftOutReason::Missing}};
    ZipWriting writing;
    writing.leftOut = &leftOut;
    std::vector<int> progressed;
    const auto progress = [&](int index, const std::string&, int count) {
        EXPECT_EQ(count, 4);
        progressed.push_back(index);
        return true;
    };
    ASSERT_EQ(COMPRESSFILES(m_archive, {main, other, main, other}, progress, true, true, "", {}, writing),
              ZipResult::Written);

    EXPECT_EQ(progressed, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(leftOut.empty());
    EXPECT_EQ(readWithMinizip(m_archive), (std::vector<std::string>{entryNameOf(main), entryNameOf(other)}));
}

TEST_F(ZipArchiveTest, TheFilesLeftOutAreReportedInListOrderWithTheirReasons)
{
    const std::string first = m_folder.write("a/same.c", "a");
    const std::string vanished = m_folder.path() + "/a/vanished.c";
    const std::string folder = m_folder.path() + "/a/folder.c";
    ASSERT_EQ(platform::createFolder(folder), 0);
    const std::string sameName = m_folder.write("b/same.c", "b");
    const std::string last = m_folder.write("b/last.c", "l");
    const struct
    {
        bool withPath;
        std::vector<std::pair<std::string, LeftOutReason>> leftOut;
        std::size_t stored;
    } cases[] = {
        {true, {{vanished, LeftOutReason::Missing}, {folder, LeftOutReason::NotPlainFile}}, 3},
        // Without the path two files of one name would be one entry name: the second stays out.
        {false,
         {{vanished, LeftOutReason::Missing},
          {folder, LeftOutReason::NotPlainFile},
          {sameName, LeftOutReason::NameTaken}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withPath);
        std::vector<LeftOutFile> leftOut;
        ZipWriting writing;
        writing.leftOut = &leftOut;
        ASSERT_EQ(COMPRESSFILES(m_archive, {first, vanished, folder, sameName, last}, nullptr, true, c.withPath, "",
                                {}, writing),
                  ZipResult::Written);
        std::vector<std::pair<std::string, LeftOutReason>> seen;
        for (const LeftOutFile& file : leftOut)
            seen.emplace_back(file.file, file.reason);
        EXPECT_EQ(seen, c.leftOut);
        EXPECT_EQ(readWithMinizip(m_archive).size(), c.stored);
    }
}

TEST(LeftOutTextTest, CountsAndNamesTheFilesInBothLanguages)
{
    const std::vector<LeftOutFile> three{{"/w/p1/gone.prg", LeftOutReason::Missing},
                                         {"/w/p1/pipe.c", LeftOutReason::NotPlainFile},
                                         {"/w/p2/locked.dbf", LeftOutReason::CannotOpen}};
    const struct
    {
        int language;
        std::string summary, listing;
    } cases[] = {
        {1, "Не вошли в архив файлы: 3 из 10 !",
         "Не вошли в архив файлы: 3 из 10\r\n/w/p1/gone.prg - не найден\r\n/w/p1/pipe.c - не обычный файл\r\n"
         "/w/p2/locked.dbf - не открывается"},
        {2, "Files left out of the archive: 3 of 10 !",
         "Files left out of the archive: 3 of 10\r\n/w/p1/gone.prg - not found\r\n/w/p1/pipe.c - not a plain "
         "file\r\n/w/p2/locked.dbf - cannot be opened"},
        {5, "Files left out of the archive: 3 of 10 !",
         "Files left out of the archive: 3 of 10\r\n/w/p1/gone.prg - not found\r\n/w/p1/pipe.c - not a plain "
         "file\r\n/w/p2/locked.dbf - cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(leftOutSummary(c.language, three.size(), 10), c.summary);
        EXPECT_EQ(leftOutListing(c.language, three, 10), c.listing);
    }
    EXPECT_EQ(leftOutListing(2, {{"/x/a.c", LeftOutReason::NameTaken}}, 2),
              "Files left out of the archive: 1 of 2\r\n/x/a.c - its name is in the archive already");

    // A long list names the first files and counts the rest.
    std::vector<LeftOutFile> many;
    for (int i = 0; i < 25; ++i)
        many.push_back({"/w/f" + std::to_string(i) + ".c", LeftOutReason::Missing});
    for (const auto& [language, tail] : {std::pair{1, std::string("... и ещё 5")}, std::pair{2, std::string("... and 5 more")}}) {
        const std::string listing = leftOutListing(language, many, 30);
        EXPECT_NE(listing.find("/w/f19.c"), std::string::npos);
        EXPECT_EQ(listing.find("/w/f20.c"), std::string::npos);
        EXPECT_EQ(listing.substr(listing.size() - tail.size()), tail);
    }
}

TEST(ZipEntrySizeTest, Zip64WhereTheDeflatedFormCouldReachFourGibibytes)
{
    // Data that does not compress grows by a few bytes per block; a file just below 4 GiB of it
    // would not fit a plain entry, and minizip then fails the whole archive.
    const std::vector<std::pair<std::uint64_t, bool>> cases{
        {0, false},
        {4'000'000'000ull, false},
        {4'293'655'000ull, false},
        {4'293'658'000ull, true},
        {0xFFFFFFFFull, true},
        {std::uint64_t(1) << 32, true},
        {std::uint64_t(1) << 40, true},
    };
    // zlib's own bound for the archive's deflate settings draws the same line.
    z_stream stream{};
    // The bound depends on these settings, so they must stay the same as the archive's. Negative
    // window bits ask for raw deflate without zlib's header, as ZIP entries hold it.
    ASSERT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    for (const auto& [size, zip64] : cases) {
        EXPECT_EQ(needsZip64(size), zip64) << size;
        // The size is compared first because zlib's uLong has only 32 bits on some systems; a
        // larger value would be cut before deflateBound saw it.
        EXPECT_EQ(size >= 0xFFFFFFFFull || deflateBound(&stream, size) >= 0xFFFFFFFFull, zip64) << size;
    }
    // Frees what deflateInit2 allocated; it has to wait until the loop is done, since deflateBound
    // reads the stream's state.
    deflateEnd(&stream);
}

} // namespace
} // namespace twinfold
