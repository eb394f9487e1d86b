// A whole run in a working folder that someone else can write: before the program starts (or while it
// runs) a link is planted under the name of each file it writes in BACKUP. Nothing the links point to
// may change, nothing may be made where they point, and each file ends up a file of the program's own.

#include "backup/ZipArchive.h"
#include "core/Comparison.h"
#include "core/DateTime.h"
#include "core/FileCopy.h"
#include "core/StartupPaths.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "support/CommandOutput.h"
#include "support/RecordingBoxes.h"
#include "tests/core/CompareFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace twinfold::testing {
namespace {

const std::string kVictim = "19 bytes of victim\n";
const std::string kTitle12 = "Копировать файлы из папки 1 в папку 2";

class NoProgress : public CopyProgress
{
public:
    void logChanged(const std::string&) override {}
    void fileStarting() override {}
    void fileFinished() override {}
    void logNotWritten(const FileFailure&) override {}
};

enum class LinkKind
{
    ToAFile,  // the file it points to must stay byte for byte
    ToNoFile, // nothing may be made where it points
    HardLink, // a second name of someone's file: that file must stay byte for byte
};

struct PlantCase
{
    const char* where;
    LinkKind kind;
    bool afterTheView; // planted while the program runs, after the copy view was built
};

void PrintTo(const PlantCase& c, std::ostream* os)
{
    *os << c.where
        << (c.kind == LinkKind::ToAFile    ? " link to a file"
            : c.kind == LinkKind::ToNoFile ? " link to no file"
                                           : " hard link")
        << (c.afterTheView ? ", planted after the view was built" : "");
}

std::string caseName(const ::testing::TestParamInfo<PlantCase>& info)
{
    std::string name;
    for (const char* c = info.param.where; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    name += info.param.kind == LinkKind::ToAFile    ? "_ToAFile"
            : info.param.kind == LinkKind::ToNoFile ? "_ToNoFile"
                                                    : "_HardLink";
    return name + (info.param.afterTheView ? "_AfterTheView" : "");
}

class PlantedLinks : public ::testing::TestWithParam<PlantCase>
{
protected:
    void SetUp() override
    {
        m_zone.emplace("UTC");
        m_root = m_folder.path();
        m_backup = m_root + "/run/BACKUP/";
        std::filesystem::create_directories(m_backup);
        std::filesystem::create_directories(m_root + "/one");
        std::filesystem::create_directories(m_root + "/two");
        std::filesystem::create_directories(m_root + "/elsewhere");
        for (const char* name : {"a.prg", "b.prg"}) {
            test::writeBytes(m_root + "/one/" + name, std::string("newer ") + name);
            test::writeBytes(m_root + "/two/" + name, std::string("older ") + name);
            const timespec older[2] = {{1000000000, 0}, {1000000000, 0}};
            ::utimensat(AT_FDCWD, (m_root + "/two/" + name).c_str(), older, 0);
        }
    }

    // The names in BACKUP that a link may be planted under: the copy log's name depends on the second
    // the copy starts, so every second of the next half minute gets one.
    std::vector<std::string> namesFor(const std::string& where) const
    {
        if (where == std::string("copy log")) {
            std::vector<std::string> names;
            const std::int64_t now = fromLocal(nowLocal());
            for (int s = 0; s < 30; ++s)
                names.push_back(m_backup + copyLogFileName(toLocal(now + s)));
            return names;
        }
        if (where == std::string("archive"))
            return {archivePath()};
        return {m_backup + where};
    }
    std::string archivePath() const { return m_backup + "TwinfoldZip20160401-13-05-09.zip"; }

    void plant(const PlantCase& c)
    {
        int i = 0;
        for (const std::string& name : namesFor(c.where)) {
            const std::string victim = m_root + "/elsewhere/victim" + std::to_string(i++);
            m_victims.push_back(victim);
            m_planted.insert(name);
            // While the program runs, whoever may write in the folder may also swap its files.
            std::filesystem::remove(name);
            if (c.kind == LinkKind::ToNoFile) {
                ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
                continue;
            }
            test::writeBytes(victim, kVictim);
            if (c.kind == LinkKind::HardLink)
                ASSERT_EQ(::link(victim.c_str(), name.c_str()), 0) << name;
            else
                ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0) << name;
        }
    }

    void expectVictimsUntouched(const PlantCase& c) const
    {
        for (const std::string& victim : m_victims) {
            if (c.kind == LinkKind::ToNoFile) {
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim))) << victim;
                continue;
            }
            EXPECT_EQ(test::readBytes(victim), kVictim) << victim;
            struct stat st
            {
            };
            ASSERT_EQ(::lstat(victim.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
        }
        EXPECT_EQ(platform::folderEntries(m_root + "/elsewhere").size(),
                  c.kind == LinkKind::ToNoFile ? 0u : m_victims.size());
    }

    std::optional<test::ScopedTimeZone> m_zone;
    test::TempFolder m_folder;
    std::string m_root, m_backup;
    std::vector<std::string> m_victims;
    std::set<std::string> m_planted;
};

TEST_P(PlantedLinks, NothingIsWrittenThroughThemAndTheFilesAreTheProgramsOwn)
{
    const PlantCase c = GetParam();
    if (!c.afterTheView)
        plant(c);

    WorkTable table;
    test::RecordingBoxes boxes;
    ASSERT_TRUE(MYOPENDBF(table, m_backup, "twinfold.dbf", boxes));
    CountingPictures pictures;
    SAVEDBF({"a.prg", "b.prg"}, m_root + "/one", m_root + "/two", table, pictures, 2);
    ASSERT_EQ(table.count(), 2);
    table.buildView(CopyView::OneToTwo);
    ASSERT_EQ(table.count(), 2);
    if (c.afterTheView)
        plant(c);
    // Row b leaves the view: the view index is changed in place, or written anew when it is not ours.
    table.setCopyMark(2, false);
    ASSERT_EQ(table.count(), 1);

    NoProgress progress;
    const std::string log = MYBUTTONCOPYFILE(12, kTitle12, table, 2, m_backup, progress);
    EXPECT_NE(log.find("   delete the file status: 0   file copy status: 0\r\n"), std::string::npos) << log;
    EXPECT_EQ(test::readBytes(m_root + "/two/a.prg"), "newer a.prg");
    EXPECT_EQ(test::readBytes(m_root + "/two/b.prg"), "older b.prg");
    ASSERT_EQ(COMPRESSFILES(archivePath(), {m_root + "/one/a.prg"}, nullptr), ZipResult::Written);

    // Every file of the run is a regular file of one name under its own name.
    std::vector<std::string> logs;
    for (const std::string& name : platform::folderEntries(m_backup)) {
        const std::string path = m_backup + name;
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        // A planted name the run had no use for (a log of another second) stays as planted.
        if (m_planted.count(path) && (S_ISLNK(st.st_mode) || st.st_nlink == 2))
            continue;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_nlink, 1u) << name;
        EXPECT_NE(test::readBytes(path), kVictim) << name;
        EXPECT_NE(name.front(), '.') << "a temporary left behind: " << name;
        if (name.rfind("copy", 0) == 0)
            logs.push_back(name);
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(test::readBytes(m_backup + logs[0]).find(" >> End of processing <<"), std::string::npos);
    EXPECT_EQ(test::commandOutput("unzip -Z1 '" + archivePath() + "'"), m_root.substr(1) + "/one/a.prg\n");
    // The view index says what the view holds: one row of the two it was built with.
    const std::string index = test::readBytes(m_backup + "twinfold.dbf.cdx");
    ASSERT_EQ(index.size(), 32u + 8u);
    EXPECT_EQ(static_cast<unsigned char>(index[28]), 1u);

    ONCLOSEFORMA(table, computeStartupPaths("/x/twinfold", m_root + "/run"));
    expectVictimsUntouched(c);
    for (const char* gone : {"twinfold.dbf", "twinfold.fpt", "twinfold.dbf.cdx"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_backup + gone))) << gone;
}

INSTANTIATE_TEST_SUITE_P(InBackup, PlantedLinks,
                         ::testing::Values(PlantCase{"twinfold.dbf", LinkKind::ToAFile, false},
                                           PlantCase{"twinfold.dbf", LinkKind::ToNoFile, false},
                                           PlantCase{"twinfold.dbf", LinkKind::HardLink, false},
                                           PlantCase{"twinfold.fpt", LinkKind::ToAFile, false},
                                           PlantCase{"twinfold.fpt", LinkKind::ToNoFile, false},
                                           PlantCase{"twinfold.fpt", LinkKind::HardLink, false},
                                           PlantCase{"twinfold.fpt", LinkKind::ToAFile, true},
                                           PlantCase{"twinfold.dbf.cdx", LinkKind::ToAFile, false},
                                           PlantCase{"twinfold.dbf.cdx", LinkKind::ToNoFile, false},
                                           PlantCase{"twinfold.dbf.cdx", LinkKind::ToAFile, true},
                                           PlantCase{"twinfold.dbf.cdx", LinkKind::HardLink, true},
                                           PlantCase{"copy log", LinkKind::ToAFile, false},
                                           PlantCase{"copy log", LinkKind::ToNoFile, false},
                                           PlantCase{"copy log", LinkKind::HardLink, false},
                                           PlantCase{"archive", LinkKind::ToAFile, false},
                                           PlantCase{"archive", LinkKind::ToNoFile, false},
                                           PlantCase{"archive", LinkKind::HardLink, false}),
                         caseName);

} // namespace
} // namespace twinfold::testing
