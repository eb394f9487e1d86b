// The bytes of the work table a Compare writes, field by field, against the table the program wrote
// for the same folder trees before its rows were made compact. The rows now share their folders and
// derive their DIR, TIME, status, FILEEXT and RUNFUNC texts; what the file holds must not change.
#include "core/Comparison.h"

#include "core/DbfLayout.h"
#include "tests/core/CompareFixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace twinfold::testing {
namespace {

// Line by line: the header's layout bytes (its date of writing masked), then every field of every
// record, non-printable bytes as \xHH. A PATH field starts with the temporary root, whose name
// differs between runs; it stands as "<root>", and the field's trailing blanks are dropped (the
// fixture keeps every path short enough that the field never cuts it).
std::string describeTable(const std::string& image, const std::string& root)
{
    std::ostringstream out;
    auto escaped = [](std::string_view bytes) {
        std::string text;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F && b != '\\') {
                text += c;
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                text += hex;
            }
        }
        return text;
    };
    std::string header = image.substr(0, dbf::kHeaderLength);
    header[1] = header[2] = header[3] = '\0';
    out << "header " << escaped(header) << "\n";
    const std::size_t count = (image.size() - dbf::kHeaderLength) / dbf::kRecordLength;
    for (std::size_t r = 0; r < count; ++r) {
        std::size_t at = dbf::kHeaderLength + r * dbf::kRecordLength;
        out << "record " << r + 1 << " flag=" << escaped(image.substr(at, 1)) << "\n";
        ++at;
        for (const dbf::FieldDescriptor& field : dbf::kFields) {
            std::string value = image.substr(at, static_cast<std::size_t>(field.width));
            at += static_cast<std::size_t>(field.width);
            const std::string name = field.name;
            if ((name == "PATH1" || name == "PATH2") && value.compare(0, root.size(), root) == 0) {
                // Its blank padding is as long as the root is short: only the blanks go.
                value = "<root>" + value.substr(root.size());
                value.erase(value.find_last_not_of(' ') + 1);
            }
            out << "  " << name << "=" << escaped(value) << "\n";
        }
    }
    out << "tail " << escaped(image.substr(dbf::kHeaderLength + count * dbf::kRecordLength)) << "\n";
    return out.str();
}

class TableFileBytes : public CompareFixture
{
};

TEST_F(TableFileBytes, CompareWritesTheSameTableAsBefore)
{
    // The longest folder below is 13 characters after the root; a longer root would be cut by the
    // 90 characters of PATH and tell nothing about the rows.
    if (m_root.size() > 70)
        GTEST_SKIP() << "the temporary folder's name is too long for this fixture: " << m_root;
    // A zone with daylight saving, and one date inside its summer time.
    setTimeZone("Europe/Berlin");
    const std::int64_t winter = utcSeconds(2024, 1, 15, 8, 30, 5);
    const std::int64_t summer = utcSeconds(2024, 7, 1, 22, 59, 59);
    writeFile("one/src/main.prg", "same", winter);
    writeFile("two/src/main.prg", "same", winter);
    writeFile("one/src/Newer1.prg", "newer on one", summer);
    writeFile("two/src/Newer1.prg", "older", winter);
    writeFile("one/src/newer2.prg", "older", winter);
    writeFile("two/src/newer2.prg", "newer on two", summer + 1);
    writeFile("one/lib/only1.ch", "1", winter);
    std::filesystem::create_directories(path("two/lib"));
    writeFile("two/lib/only2.c", "22", summer);
    writeFile("one/data/Table.DBF", std::string(1234, 'd'), summer);
    writeFile("two/data/Table.DBF", std::string(99, 'd'), winter);
    // Found case-blind: the project writes other letter cases than the disk holds.
    writeFile("one/Модуль/Отчёт.prg", "ru", winter);
    writeFile("two/модуль/отчёт.PRG", "ru", summer);
    writeFile("one/Модуль/Отчет.prg", "ru", summer);
    writeFile("two/модуль/отчет.PRG", "ru", winter);
    writeFile("one/noext", "n", winter);
    writeFile("one/inc/b.ch", "b", winter);
    writeFile("one/inc/a.ch", "a", summer);
    writeFile("two/inc/c.ch", "c", winter);
    writeFile("one/src/blank .prg", "blank", summer);
    writeFile("two/src/blank .prg", "blank", summer);
    writeFile("one/src/.hidden.prg", "h", winter);
    // Every second row under the same folders on each side, others alone in theirs.
    const std::vector<std::string> entries = {
        "src/main.prg",
        "src\\Newer1.prg",
        "src/newer2.prg",
        "lib/only1.ch",
        "lib/only2.c",
        "nowhere/" + std::string(300, 'x') + ".prg",
        "nowhere/" + std::string(40, 'y') + "." + std::string(30, 'e'),
        "data/Table.DBF",
        "МОДУЛЬ/ОТЧЁТ.prg", // Ё has no other case for the look-up
        "МОДУЛЬ/ОТЧЕТ.prg",
        "noext",
        "inc/*.ch",
        "src/blank .prg",
        "src/.hidden.prg",
        "lost.Dbf",
    };
    SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, 1);
    SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, 2);
    ASSERT_EQ(m_table.count(), static_cast<int>(entries.size()));
    const std::string written = describeTable(test::readBytes(m_table.tablePath()), m_root);

    const std::string goldenPath = std::string(TWINFOLD_CORE_TEST_DIR) + "/data/compared_table.txt";
    if (std::getenv("TWINFOLD_WRITE_GOLDEN") != nullptr)
        test::writeBytes(goldenPath, written);
    EXPECT_EQ(written, test::readBytes(goldenPath));
}

// A leftover table of another run may hold any texts in its fields; reopened, its rows go back to
// the file exactly as they were read, whatever the row keeps in memory.
TEST_F(TableFileBytes, LeftoverRowsGoBackByteForByte)
{
    setTimeZone("Europe/Berlin");
    writeFile("one/a.prg", "a", utcSeconds(2024, 7, 1, 10, 0, 0));
    writeFile("two/a.DBF", "b", utcSeconds(2024, 7, 1, 10, 0, 1));
    SAVEDBF({"a.prg", "a.DBF", "gone.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.close();

    // Unusual texts in every text field, each differing from what a Compare writes.
    std::string image = test::readBytes(workFolder() + "twinfold.dbf");
    const std::vector<std::pair<std::string, std::string>> odd = {
        {"DIR1", " 2:"},       {"DIR2", "abc"},       {"TIME1", "10:20"},      {"TIME2", "ab:cd:ef"},
        {"STATUS1", "нов"},    {"STATUS2", " new"},   {"FILEEXT", ".txt"},     {"RUNFUNC", "winmerge"},
        {"PATH1", "/x/y/"},    {"FILE2", "  lead.prg"},
    };
    auto fieldOffset = [](const std::string& name) {
        std::size_t at = 1;
        for (const dbf::FieldDescriptor& field : dbf::kFields) {
            if (name == field.name)
                return at;
            at += static_cast<std::size_t>(field.width);
        }
        return at;
    };
    for (std::size_t r = 0; r < 3; ++r) {
        char* record = image.data() + dbf::kHeaderLength + r * dbf::kRecordLength;
        for (const auto& [name, text] : odd) {
            std::size_t width = 0;
            for (const dbf::FieldDescriptor& field : dbf::kFields)
                if (name == field.name)
                    width = static_cast<std::size_t>(field.width);
            std::string value = text;
            if (r == 1)
                value = std::string(width, ' '); // blank where a Compare writes a text
            value.resize(width, ' ');
            image.replace(fieldOffset(name) + (record - image.data()), width, value);
        }
    }
    test::writeBytes(workFolder() + "twinfold.dbf", image);

    m_table.open(workFolder(), "twinfold.dbf");
    const std::string reopened = test::readBytes(workFolder() + "twinfold.dbf");
    ASSERT_EQ(m_table.recordCount(), 3 + WorkTable::kBlankRowsAtOpen);
    const std::size_t records = 3 * dbf::kRecordLength;
    EXPECT_EQ(reopened.substr(dbf::kHeaderLength, records), image.substr(dbf::kHeaderLength, records));
    EXPECT_EQ(m_table.row(1).side1.dir(), " 2:");
    EXPECT_EQ(m_table.row(1).side2.dir(), "abc");
    EXPECT_EQ(m_table.row(1).side1.time(), "10:20     ");
    EXPECT_EQ(m_table.row(2).side1.dir(), "");
    EXPECT_EQ(m_table.row(2).runFunc(), "");
    EXPECT_EQ(m_table.row(3).runFunc(), "winmerge");
}

} // namespace
} // namespace twinfold::testing
