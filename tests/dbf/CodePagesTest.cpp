// The code page of a table: named by its language driver byte, chosen by the user, or guessed
// between CP866 and Windows-1251 from its own letters; and each page decodes as Python's codecs do.

#include "ReaderFixture.h"
#include "dbf/CodePageFile.h"
#include "dbf/CodePages.h"
#include "platform/PathText.h"
#include "support/CommandOutput.h"

#include <sstream>

namespace twinfold::test::xbase {
namespace {

using twinfold::xbase::CodePage;
using twinfold::xbase::codePageOfDriver;
using twinfold::xbase::TextDecoder;

std::string hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (const unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

class CodePages : public ReaderTest
{
protected:
    TablePlan textTable(std::uint8_t driver, const std::string& text)
    {
        TablePlan plan;
        plan.driver = driver;
        plan.fields = {{"NAME", 'C', unsigned(text.size())}, {"N", 'N', 3}};
        plan.records = {record({text, "  1"})};
        return plan;
    }
};

TEST_F(CodePages, TheDriverByteNamesThePage)
{
    const struct
    {
        std::uint8_t driver;
        int page;
    } cases[] = {{0x01, 437}, {0x02, 850},  {0x03, 1252}, {0x57, 1252}, {0x26, 866}, {0x65, 866},
                 {0x64, 852}, {0xC8, 1250}, {0xC9, 1251}, {0x1B, 437},  {0xCB, 1253}, {0x00, 0},
                 {0xFE, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(codePageOfDriver(c.driver), c.page) << int(c.driver);

    const auto table = open(textTable(0x26, "\x8F\xE0\xA8\xA2\xA5\xE2")); // "Привет" in CP866
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().codePage.number, 866);
    EXPECT_EQ(table->info().codePage.name, "cp866");
    EXPECT_EQ(table->info().codePage.source, CodePage::Source::DriverByte);
    EXPECT_EQ(values(*table, 0)[0].text, "Привет");
    EXPECT_TRUE(table->info().warnings.empty()) << warnings(table->info());
}

TEST_F(CodePages, TheUsersChoiceGoesFirst)
{
    OpenOptions options;
    options.codePage = 1251;
    const auto table = open(textTable(0x26, "\xCF\xF0\xE8\xE2\xE5\xF2"), options); // "Привет" in Windows-1251
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().codePage.number, 1251);
    EXPECT_EQ(table->info().codePage.source, CodePage::Source::User);
    EXPECT_EQ(values(*table, 0)[0].text, "Привет");

    options.codePage = 12345;
    EXPECT_FALSE(open(textTable(0, "abc"), options));
    EXPECT_NE(m_error.find("code page 12345 is not one the reader knows"), std::string::npos) << m_error;
}

TEST_F(CodePages, WithoutADriverByteTheLettersTellCp866FromWindows1251)
{
    const struct
    {
        const char* what;
        std::string text;
        int page;
        const char* decoded;
        const char* said;
    } cases[] = {
        {"CP866 capitals and small letters", "\x8F\xE0\xA8\xA2\xA5\xE2, \x8C\xA8\xE0", 866, "Привет, Мир",
         "cp866 guessed from the letters of its text"},
        {"Windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xCC\xE8\xF0", 1251, "Привет, Мир",
         "cp1251 guessed from the letters of its text"},
        {"CP866 small letters only", "\xAC\xA8\xE0 \xA2\xE1\xA5\xAC", 866, "мир всем",
         "cp866 guessed from the letters of its text"},
        {"ASCII alone", "plain text", 1251, "plain text", "cp1251 taken, as its text has no letters that tell"},
    };
    for (const auto& c : cases) {
        const auto table = open(textTable(0, c.text));
        ASSERT_TRUE(table) << m_error;
        EXPECT_EQ(table->info().codePage.number, c.page) << c.what;
        EXPECT_EQ(table->info().codePage.source, CodePage::Source::Guessed) << c.what;
        EXPECT_EQ(values(*table, 0)[0].text, c.decoded) << c.what;
        EXPECT_TRUE(warned(table->info(), c.said)) << c.what << ": " << warnings(table->info());
    }
}

TEST_F(CodePages, AnUnknownDriverByteIsGuessedAndAPageThatIsNotDecodedShowsItsBytes)
{
    const auto unknown = open(textTable(0xFE, "\xCF\xF0\xE8"));
    ASSERT_TRUE(unknown) << m_error;
    EXPECT_EQ(unknown->info().codePage.number, 1251);
    EXPECT_TRUE(warned(unknown->info(), "unknown language driver byte 254")) << warnings(unknown->info());

    const auto japanese = open(textTable(0x7B, "\x82\xA0"));
    ASSERT_TRUE(japanese) << m_error;
    EXPECT_EQ(japanese->info().codePage.number, 0);
    EXPECT_EQ(japanese->info().codePage.name, "bytes");
    EXPECT_TRUE(warned(japanese->info(), "code page 932 is not one the reader decodes")) << warnings(japanese->info());
    EXPECT_EQ(values(*japanese, 0)[0].text, "\u0082\u00A0");
}

// A shapefile's table says its code page in a .cpg file beside it, found whatever its letter case,
// when the driver byte names none and the user chose none.
TEST_F(CodePages, WithoutADriverByteTheCpgFileBesideTheTableNamesThePage)
{
    using Source = CodePage::Source;
    const struct
    {
        const char* table;
        const char* cpg; // the .cpg's name, nullptr for none
        std::string cpgText;
        std::uint8_t driver;
        std::string text;
        int page;
        Source source;
        const char* decoded;
        const char* said; // among the warnings
    } cases[] = {
        {"t1.dbf", "t1.cpg", "UTF-8\r\n", 0, "Caf\xC3\xA9", 65001, Source::CodePageFile, "Café",
         "the table does not name its code page: utf-8 read from t1.cpg beside it"},
        {"t2.dbf", "T2.CPG", "1252", 0, "Caf\xE9", 1252, Source::CodePageFile, "Café", "cp1252 read from T2.CPG"},
        {"T3.DBF", "t3.Cpg", "ISO-8859-1", 0, "S\xE3o", 28591, Source::CodePageFile, "São", "iso-8859-1 read from t3.Cpg"},
        {"t4.dbf", "t4.cpg", "\xEF\xBB\xBF ANSI 1251 \n", 0, "\xCF\xF0\xE8", 1251, Source::CodePageFile, "При",
         "cp1251 read from t4.cpg"},
        {"t5.dbf", "t5.cpg", "CP866", 0, "\x8F\xE0\xA8", 866, Source::CodePageFile, "При", "cp866 read from t5.cpg"},
        // UTF-8 cut inside a character, as writers that count bytes leave it: the byte as Latin-1.
        {"t6.dbf", "t6.cpg", "utf8", 0, "ab\xC3", 65001, Source::CodePageFile, "abÃ", "utf-8 read from t6.cpg"},
        {"t7.dbf", "t7.cpg", "ISO-8859-5", 0, "ab", 0, Source::CodePageFile, "ab",
         "code page 28595 is not one the reader decodes"},
        {"t8.dbf", "t8.cpg", "SYSTEM\x1B", 0, "\xCF\xF0\xE8", 1251, Source::Guessed, "При",
         "t8.cpg beside the table names no code page the reader knows (\"SYSTEM?\"): it is left aside"},
        {"t9.dbf", "t9.cpg", "UTF-8", 0xC9, "\xCF\xF0\xE8", 1251, Source::DriverByte, "При", nullptr},
        {"t10.dbf", nullptr, "", 0, "\xCF\xF0\xE8", 1251, Source::Guessed, "При", "cp1251 guessed"},
        {"t11.dbf", "t11.dbf.cpg", "UTF-8", 0, "\xCF\xF0\xE8", 1251, Source::Guessed, "При", "cp1251 guessed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (c.cpg)
            memo(c.cpg, c.cpgText);
        const auto table = open(c.table, tableBytes(textTable(c.driver, c.text)));
        ASSERT_TRUE(table) << m_error;
        const CodePage& page = table->info().codePage;
        EXPECT_EQ(page.number, c.page);
        EXPECT_EQ(page.source, c.source);
        EXPECT_EQ(values(*table, 0)[0].text, c.decoded);
        if (c.source == Source::CodePageFile) {
            EXPECT_EQ(twinfold::platform::fileNameOf(page.file), c.cpg);
        }
        if (c.said) {
            EXPECT_TRUE(warned(table->info(), c.said)) << warnings(table->info());
        } else {
            EXPECT_TRUE(table->info().warnings.empty()) << warnings(table->info());
        }
    }

    // The user's choice goes first.
    memo("chosen.cpg", "UTF-8");
    OpenOptions options;
    options.codePage = 866;
    const auto chosen = open("chosen.dbf", tableBytes(textTable(0, "\x8F\xE0\xA8")), options);
    ASSERT_TRUE(chosen) << m_error;
    EXPECT_EQ(chosen->info().codePage.source, CodePage::Source::User);
    EXPECT_EQ(values(*chosen, 0)[0].text, "При");
}

TEST(CodePageFileText, NamesThePageAsShapefileWritersPutIt)
{
    const std::pair<const char*, int> cases[] = {
        {"UTF-8", 65001},     {"utf8", 65001},      {"65001", 65001},      {"1252", 1252},
        {"ANSI 1252", 1252},  {"Windows-1251", 1251}, {"CP866", 866},      {"OEM 866", 866},
        {"ISO-8859-1", 28591}, {"iso8859_1", 28591}, {"ISO 8859-15", 28605}, {"88591", 28591},
        {"8859-5", 28595},    {"LATIN1", 28591},    {"ISO-8859-17", 0},    {"UTF-16", 0},
        {"OEM", 0},           {"SYSTEM", 0},        {"", 0},               {"1252x", 0},
    };
    for (const auto& [text, page] : cases)
        EXPECT_EQ(twinfold::xbase::codePageOfCpgText(text), page) << text;
}

TEST_F(CodePages, FieldNamesAreDecodedToo)
{
    TablePlan plan = textTable(0xC9, "x");
    plan.fields[0].name = "\xC8\xCC\xDF"; // "ИМЯ"
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().fields[0].name, "ИМЯ");
}

// Every byte of every page the reader decodes, against Python's codec of the page. A byte the page
// leaves unassigned (Python refuses it) stays as the C1 control or Latin-1 character of its number.
TEST_F(CodePages, EachPageDecodesAsPythonDoes)
{
    const std::vector<std::pair<int, const char*>> pages = {
        {437, "cp437"},   {737, "cp737"},   {850, "cp850"},   {852, "cp852"},   {857, "cp857"},
        {860, "cp860"},   {861, "cp861"},   {863, "cp863"},   {865, "cp865"},   {866, "cp866"},
        {874, "cp874"},   {1250, "cp1250"}, {1251, "cp1251"}, {1252, "cp1252"}, {1253, "cp1253"},
        {1254, "cp1254"}, {1255, "cp1255"}, {1256, "cp1256"}, {1257, "cp1257"}, {10000, "mac_roman"},
        {10007, "mac_cyrillic"}, {10029, "mac_latin2"}, {28591, "latin-1"}};
    std::string script = "for codec in [";
    for (const auto& [number, codec] : pages)
        script += std::string("'") + codec + "',";
    script += "]:\n"
              "    for b in range(128, 256):\n"
              "        try: print(bytes([b]).decode(codec).encode('utf-8').hex())\n"
              "        except UnicodeDecodeError: print('-')";
    std::istringstream output(commandOutput(std::string(TWINFOLD_TEST_PYTHON) + " -c \"" + script + "\""));
    for (const auto& [number, codec] : pages) {
        ASSERT_TRUE(twinfold::xbase::isKnownCodePage(number)) << number;
        const TextDecoder decoder(number);
        int unassigned = 0;
        for (int b = 128; b < 256; ++b) {
            std::string expected;
            ASSERT_TRUE(std::getline(output, expected)) << codec;
            const std::string decoded = decoder.decode(std::string(1, char(b)));
            if (expected == "-") {
                ++unassigned;
                EXPECT_EQ(decoded, TextDecoder(0).decode(std::string(1, char(b)))) << codec << " byte " << b;
            } else {
                EXPECT_EQ(hex(decoded), expected) << codec << " byte " << b;
            }
        }
        EXPECT_LT(unassigned, 40) << codec;
    }
}

} // namespace
} // namespace twinfold::test::xbase
