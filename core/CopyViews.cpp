/*
 * Turns sizes, counts, dates and row numbers into the texts of the grid cells and the footer. The
 * footer functions walk the rows of the current view from 1 to count() and give one line per side.
 * Numbers share one picture routine, and where zero must look blank the calling function returns
 * blanks of the same width instead.
 */
#include "core/CopyViews.h"

#include "core/DateTime.h"
#include "core/Text.h"

namespace twinfold {
namespace {

// A numeric picture of digit places ('9') and blanks, right-justified, leading places blank. The
// blanks of the picture stay blanks; a number that does not fit gives an asterisk in every digit place.
std::string picture(std::string_view mask, std::uint64_t value)
{
    std::string out(mask);
    std::size_t places = 0;
    for (const char c : mask)
        places += c == '9';
    std::string digits = std::to_string(value);
    // For "9 999" and 12345, five digits meet four places, giving "* ***".
    if (digits.size() > places) {
        for (char& c : out)
            if (c == '9')
                c = '*';
        return out;
    }
    std::size_t next = digits.size();
    // Filled from the right: 1234567 in "999 999 999" becomes "  1 234 567".
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i] != '9')
            continue;
        out[i] = next > 0 ? digits[--next] : ' ';
    }
    return out;
}

std::string statusCountLine(int count)
{
    return count == 0 ? std::string() : "- " + std::to_string(count) + " -";
}

bool hasNonBlank(const std::string& text)
{
    return text.find_first_not_of(' ') != std::string::npos;
}

} // namespace

std::string sizeTotalText(std::uint64_t total)
{
    return total == 0 ? std::string(12, ' ') : picture("999 999 999 ", total);
}

std::string FOOT5SIZE(const WorkTable& table)
{
    // Summed in 64 bits, so totals too large for the picture still reach it unwrapped and show as
    // asterisks.
    std::uint64_t s1 = 0, s2 = 0;
    const int n = table.count();
    for (int k = 1; k <= n; ++k) {
        s1 += table.row(k).side1.size;
        s2 += table.row(k).side2.size;
    }
    return sizeTotalText(s1) + kCrLf + sizeTotalText(s2);
}

std::string FOOT8ITOG(const WorkTable& table)
{
    int c1 = 0, c2 = 0;
    const int n = table.count();
    for (int k = 1; k <= n; ++k) {
        // A row found in neither folder has a status on both sides and counts in both lines.
        c1 += hasNonBlank(table.row(k).side1.status());
        c2 += hasNonBlank(table.row(k).side2.status());
    }
    return statusCountLine(c1) + kCrLf + statusCountLine(c2);
}

std::string rowNumberText(int nn)
{
    // Negatives are caught before the unsigned cast, which would make them huge.
    return nn <= 0 ? std::string(5, ' ') : picture("99999", static_cast<std::uint64_t>(nn));
}

std::string sizeCellText(std::uint64_t size)
{
    return size == 0 ? std::string(11, ' ') : picture("999 999 999", size);
}

std::string dateCellText(const TableDate& date)
{
    return date.isEmpty() ? std::string(kEmptyDateText) : dateText(date.year, date.month, date.day);
}

std::string rowCountText(int count)
{
    // Zero stays visible here as "0", and a negative count shows the same.
    return trimmed(picture("9 999", static_cast<std::uint64_t>(count < 0 ? 0 : count)));
}

} // namespace twinfold
