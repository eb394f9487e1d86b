#pragma once

#include "core/FileTypePictures.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "support/ScopedTimeZone.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>

namespace twinfold::testing {

// Seconds since the epoch of a UTC moment, from the calendar alone (no zone, no C library).
inline std::int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    using namespace std::chrono;
    const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
    return date.time_since_epoch().count() * std::int64_t{86400} + hour * 3600 + minute * 60 + second;
}

// Hands out handles and keeps count, so a test can see what was made and given back, and when.
class CountingPictures : public FileTypePictures
{
public:
    std::int64_t ICON_EXEREAD(const std::string&) override
    {
        const std::int64_t icon = m_next++;
        m_liveIcons.insert(icon);
        return icon;
    }
    std::int64_t BMPFROMICON(std::int64_t icon) override
    {
        if (icon == 0)
            return 0;
        const std::int64_t bitmap = m_next++;
        m_liveBitmaps.insert(bitmap);
        return bitmap;
    }
    void destroyIcon(std::int64_t icon) override { m_liveIcons.erase(icon); }
    void deleteBitmap(std::int64_t bitmap) override
    {
        if (m_table)
            recordsAtRelease.insert(m_table->recordCount());
        m_liveBitmaps.erase(bitmap);
        ++released;
    }
    void watch(const WorkTable* table) { m_table = table; }

    std::set<std::int64_t> m_liveIcons, m_liveBitmaps;
    std::set<int> recordsAtRelease;
    int released = 0;

private:
    std::int64_t m_next = 1000;
    const WorkTable* m_table = nullptr;
};

// A temporary folder holding folder 1 ("one/"), folder 2 ("two/") and the working folder ("work/")
// with the work table open in it.
class CompareFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setTimeZone("UTC");
        m_root = m_folder.path();
        std::filesystem::create_directories(m_root + "/one");
        std::filesystem::create_directories(m_root + "/two");
        std::filesystem::create_directories(m_root + "/work");
        m_table.open(m_root + "/work/", "twinfold.dbf");
        m_pictures.watch(&m_table);
    }
    void TearDown() override
    {
        m_table.close();
        m_zone.reset();
    }

    // The zone holds until the next call or the end of the test; then the one before the test is back.
    void setTimeZone(const char* zone)
    {
        m_zone.reset();
        m_zone.emplace(zone);
    }

    std::string folder1() const { return m_root + "/one"; }
    std::string folder2() const { return m_root + "/two"; }
    std::string workFolder() const { return m_root + "/work/"; }

    // Writes root + relative with the content and the last-write time (UTC seconds and a fraction of
    // one in nanoseconds).
    void writeFile(const std::string& relative, const std::string& content, std::int64_t modified,
                   unsigned mode = 0644, long nanoseconds = 0)
    {
        const std::string text = m_root + "/" + relative;
        const std::filesystem::path path = test::nativePath(text);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode),
                                     std::filesystem::perm_options::replace);
        platform::setFileTimes(text, modified);
        // The fraction goes to the last-write time alone, which is the one the comparison reads.
        if (nanoseconds != 0) {
            const auto moment = std::chrono::sys_seconds(std::chrono::seconds(modified)) +
                                std::chrono::nanoseconds(nanoseconds);
            std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(moment));
        }
    }
    std::string readFile(const std::string& relative) const
    {
        return test::readBytes(m_root + "/" + relative);
    }

    std::optional<test::ScopedTimeZone> m_zone;
    test::TempFolder m_folder;
    std::string m_root;
    WorkTable m_table;
    CountingPictures m_pictures;
};

} // namespace twinfold::testing
