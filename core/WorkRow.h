#pragma once

#include <cstdint>
#include <string>

namespace twinfold {

// A calendar date of a DATE field; year 0 means the empty date.
struct TableDate
{
    int year = 0, month = 0, day = 0;
    bool isEmpty() const { return year == 0; }
    friend bool operator==(const TableDate&, const TableDate&) = default;
};

// What one side of a row describes.
struct RowSide
{
    std::string dir;    // DIR1/DIR2: " 1:" or " 2:"
    std::string path;   // PATH: folder in which the file is looked up, ending with "/"
    std::string file;   // FILE: name without folder, blank when missing
    std::uint64_t size = 0;
    TableDate date;     // DATE: local last-write date
    std::string time;   // TIME: "HH:MM:SS" blank-padded to 10, blank when missing
    std::string status; // STATUS: the status word, "? .hbp", or blank
    // Not stored in the table file: whether the file was found and its last-write time in whole
    // seconds (UTC), which the copy stamps on the target.
    bool found = false;
    // Set by the comparison: path + file is, byte for byte, the file it found (path alone the folder
    // a missing file would go to). Linux names may begin or end with blanks, so the commands take
    // these texts whole. A row read back from a table file has only its trimmed, cut fields and is
    // looked up again by them.
    bool exact = false;
    std::int64_t modifiedSeconds = 0;
};

// One row of the work table. Texts are kept whole here (UTF-8); the table file holds them cut to
// their field widths in Windows-1251, so no operation ever goes through a cut path.
struct WorkRow
{
    int nn = 0;         // NN; 0 in a blank row, whose field stays blank
    bool lcopy = false; // LCOPY: copy mark
    // Whether LCOPY was ever given a value (by the comparison or a mark): a blank row's field stays blank.
    bool lcopySet = false;
    RowSide side1;      // DIR1 PATH1 FILE1 SIZE1 DATE1 TIME1 STATUS1
    RowSide side2;      // DIR2 ... STATUS2
    std::string fileExt; // FILEEXT
    std::string runFunc; // RUNFUNC: "WinMerge" or "Tablefold"
    std::int64_t fbmp = 0; // FBMP: bitmap handle of the row's file-type picture (memo)
    std::uint32_t id = 0;  // ID: auto-increment
    // Not stored in the table file: the entry's file name as the project writes it ("/" as the
    // separator). A copy target that does not exist yet is created under this name, whatever letter
    // case the source was found in.
    std::string entryName;

    const RowSide& side(int number) const { return number == 1 ? side1 : side2; }
    RowSide& side(int number) { return number == 1 ? side1 : side2; }
};

} // namespace twinfold
