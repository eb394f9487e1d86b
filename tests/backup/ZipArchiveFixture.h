#pragma once

#include "backup/ZipArchive.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "support/CommandOutput.h"
#include "support/ScopedTimeZone.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

// What the archive tests share: the archive read back by Python's zipfile, the hex forms of the
// expected bytes, and a fixture with a BACKUP folder in a temporary folder.
namespace twinfold::ziptest {

// One entry as Python's zipfile reports it.
struct SeenEntry
{
    std::string nameHex;
    unsigned flags = 0;
    int method = 0;
    std::string crc;
    std::string dateTime;
    std::string externalAttributes;
    int versionMadeBy = 0;
    int hostSystem = 0;
    std::uint64_t size = 0;
    std::string centralExtraHex;
    std::string localExtraHex;
};

struct SeenArchive
{
    std::string verdict; // "ok", "bad NAME" or "skipped"
    std::vector<SeenEntry> entries;
};

inline SeenArchive readWithPython(const std::string& archive, bool readData = true)
{
    const std::string command = std::string(TWINFOLD_TEST_PYTHON) + " '" + TWINFOLD_BACKUP_TEST_DIR +
                                "/zip_entries.py' '" + archive + "' " + (readData ? "test" : "notest");
    std::istringstream lines(test::commandOutput(command));
    SeenArchive seen;
    std::getline(lines, seen.verdict);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            f.push_back(field);
        f.resize(11);
        seen.entries.push_back({f[0], static_cast<unsigned>(std::stoul(f[1])), std::stoi(f[2]), f[3], f[4],
                                f[5], std::stoi(f[6]), std::stoi(f[7]), std::stoull(f[8]), f[9], f[10]});
    }
    return seen;
}

// The entry names as minizip's reader gives them, in archive order, each entry's data read through to
// its CRC check: a reader that also runs where Python does not (the Windows build under Wine).
inline std::vector<std::string> readWithMinizip(const std::string& archive)
{
    std::vector<std::string> names;
    unzFile zip = unzOpen64(archive.c_str());
    EXPECT_NE(zip, nullptr) << archive;
    if (!zip)
        return names;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[4096];
        unz_file_info64 info;
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK) << name;
        std::vector<char> block(65536);
        while (unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size())) > 0) {
        }
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << name; // UNZ_CRCERROR on a wrong CRC
        names.emplace_back(name);
    }
    unzClose(zip);
    return names;
}

inline std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string littleEndianHex(std::uint32_t value, int bytes)
{
    std::string raw;
    for (int i = 0; i < bytes; ++i)
        raw.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return hex(raw);
}

inline std::string unicodePathFieldHex(const std::string& stored, const std::string& utf8)
{
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size())));
    return "7570" + littleEndianHex(static_cast<std::uint32_t>(5 + utf8.size()), 2) + "01" +
           littleEndianHex(crc, 4) + hex(utf8);
}

inline std::string entryNameOf(const std::string& path)
{
    // Entries name the whole path with "/" between folders and no root separator before the first:
    // "/tmp/a.txt" is stored as "tmp/a.txt", "C:\Temp\a.txt" as "C:/Temp/a.txt".
    std::string name = path;
    for (char& c : name)
        if (platform::isFolderSeparator(c))
            c = '/';
    return name.substr(name.find_first_not_of('/'));
}

inline std::string randomBytes(std::size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A zone without daylight saving since 2014 keeps the expected local times plain.
        useTimeZone("Europe/Moscow");
        m_archive = m_folder.path() + "/BACKUP/TwinfoldZip20160401-13-05-09.zip";
        platform::createFolder(m_folder.path() + "/BACKUP");
    }

    // The zone holds until the next call or the end of the test; then the one before the test is back.
    void useTimeZone(const char* zone)
    {
        m_zone.reset();
        m_zone.emplace(zone);
    }

    ZipResult compress(const std::vector<std::string>& files, bool withPath = true)
    {
        return COMPRESSFILES(m_archive, files, nullptr, true, withPath);
    }

    std::optional<test::ScopedTimeZone> m_zone;
    test::TempFolder m_folder;
    std::string m_archive;
};

} // namespace twinfold::ziptest
