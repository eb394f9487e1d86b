/*
 * Pins down the fixed-width texts of the table view, from single cells to the two-line footers.
 * The format tests call the text functions directly. The footer tests fill a real table with rows,
 * then check that sums and counts follow the current view and the copy marks.
 */
#include "core/CopyViews.h"

#include "tests/core/TableTestSupport.h"

namespace twinfold {
namespace {

TEST(SizeFormats, PicturesWithBlankForZeroAndAsterisksWhenTooBig)
{
    struct Case
    {
        std::uint64_t value;
        const char* total; // "999 999 999 "
        const char* cell;  // "999 999 999"
    };
    // Nine digits are the limit: 999999999 still fits, and 1000000000 turns each digit place into
    // an asterisk while the grouping blanks stay. The total is one blank wider than the cell.
    const Case cases[] = {
        {0, "            ", "           "},           {7, "          7 ", "          7"},
        {1234, "      1 234 ", "      1 234"},        {1234567, "  1 234 567 ", "  1 234 567"},
        {999999999, "999 999 999 ", "999 999 999"},   {1000000000, "*** *** *** ", "*** *** ***"},
        {9999999999u, "*** *** *** ", "*** *** ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(sizeTotalText(c.value), c.total);
        EXPECT_EQ(sizeCellText(c.value), c.cell);
    }
}

TEST(CellFormats, RowNumberDateAndRowCount)
{
    EXPECT_EQ(rowNumberText(0), "     ");
    EXPECT_EQ(rowNumberText(7), "    7");
    EXPECT_EQ(rowNumberText(99999), "99999");
    EXPECT_EQ(dateCellText({2016, 4, 1}), "01.04.16");
    // An empty date keeps its dots, so the cell stays eight characters wide.
    EXPECT_EQ(dateCellText({}), "  .  .  ");
    // Zero is written out here, unlike in the sizes and row numbers. The picture holds four
    // digits, so 9999 is the last count shown.
    const std::pair<int, const char*> counts[] = {{0, "0"},        {20, "20"},      {999, "999"},
                                                  {1234, "1 234"}, {9999, "9 999"}, {10000, "* ***"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(rowCountText(count), text) << count;
}

class FooterTest : public ::testing::Test
{
protected:
    test::TempFolder folder;
    WorkTable table;
    // Replaces the table's content with the given rows, each a tuple of size 1, size 2, status 1,
    // status 2 and copy mark. Rows are numbered from 1 in the order given.
    void
    fill(const std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string, std::string, bool>>& rows)
    {
        table.open(folder.asFolder(), "t.dbf");
        table.clear();
        int nn = 0;
        for (const auto& [size1, size2, status1, status2, lcopy] : rows) {
            WorkRow r;
            r.nn = ++nn;
            r.lcopy = lcopy;
            r.side1.size = size1;
            r.side2.size = size2;
            r.side1.setStatus(status1);
            r.side2.setStatus(status2);
            table.append(r);
        }
        table.commit();
    }
};

TEST_F(FooterTest, TotalsZeroAndMillions)
{
    // Side 2 adds up to 1000000 + 234567 = 1234567, while the zero sum of side 1 shows as blanks.
    // The first line of each footer belongs to side 1, the second to side 2.
    fill({{0, 1000000, "", "new", true}, {0, 234567, "", "new", true}});
    EXPECT_EQ(FOOT5SIZE(table), "            \r\n  1 234 567 ");
    EXPECT_EQ(FOOT8ITOG(table), "\r\n- 2 -");
}

TEST_F(FooterTest, TotalAboveNineDigitsShowsAsterisks)
{
    // Side 1 sums to 1200000000, one digit too many, and the overflow must not disturb the 5 on
    // the other line.
    fill({{600000000, 5, "new", "", true}, {600000000, 0, "новый", "", true}});
    EXPECT_EQ(FOOT5SIZE(table), "*** *** *** \r\n          5 ");
}

TEST_F(FooterTest, StatusCountsIncludeMissingOnBothSidesAndFollowTheView)
{
    fill({{1, 10, "new", "", true},
          {2, 20, "", "new", true},
          {3, 30, "? .hbp", "? .hbp", true},
          {4, 40, "новый", "", true}});
    // Side 1 counts rows 1, 3 and 4, side 2 rows 2 and 3: the Russian status counts like the
    // English one, and a row missing on both sides counts on both lines.
    EXPECT_EQ(FOOT8ITOG(table), "- 3 -\r\n- 2 -");
    // This view holds rows 1 and 4, so the sums are 1 + 4 = 5 and 10 + 40 = 50.
    table.buildView(CopyView::OneToTwo);
    EXPECT_EQ(FOOT8ITOG(table), "- 2 -\r\n");
    EXPECT_EQ(FOOT5SIZE(table), "          5 \r\n         50 ");
    table.buildView(CopyView::TwoToOne);
    // Row 2 is the one row of this view, so position 1 means that row. Without its mark nothing is
    // left to count or add.
    table.setCopyMark(1, false);
    EXPECT_EQ(FOOT8ITOG(table), "\r\n");
    EXPECT_EQ(FOOT5SIZE(table), "            \r\n            ");
}

TEST_F(FooterTest, ThreeRowExampleCountsTwoOnBothLines)
{
    fill({{1, 0, "new", "", true}, {0, 2, "", "new", true}, {0, 0, "? .hbp", "? .hbp", true}});
    EXPECT_EQ(FOOT8ITOG(table), "- 2 -\r\n- 2 -");
}

} // namespace
} // namespace twinfold
