#pragma once

#include "core/SharedText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace twinfold {

// A calendar date of a DATE field; year 0 means the empty date.
struct TableDate
{
    std::int16_t year = 0;
    std::uint8_t month = 0, day = 0;
    bool isEmpty() const { return year == 0; }
    friend bool operator==(const TableDate&, const TableDate&) = default;
};

// Texts of a row kept as they came (a leftover table edited by someone else, a caller's own), where
// they are none of the forms the row derives; most rows keep none and hold only an empty pointer.
class KeptTexts
{
public:
    KeptTexts() = default;
    KeptTexts(const KeptTexts& other);
    KeptTexts& operator=(const KeptTexts& other);
    KeptTexts(KeptTexts&&) noexcept = default;
    KeptTexts& operator=(KeptTexts&&) noexcept = default;
    ~KeptTexts() = default;

    const std::string& at(std::size_t slot) const { return (*m_texts)[slot]; }
    void keep(std::size_t slot, std::string text);
    void forget(std::size_t slot);

private:
    using Texts = std::array<std::string, 3>;
    std::unique_ptr<Texts> m_texts;
};

// What one side of a row describes. A Compare's 99,999 rows stay small: the folder is shared with the
// other rows under it, and DIR, TIME and STATUS are held as what they are (a side number, a time of
// day, one of the status words) and written out where they are read.
class RowSide
{
public:
    // DIR1/DIR2: " 1:" or " 2:", blank in a blank row
    const std::string& dir() const;
    void setDir(std::string text);
    // PATH: folder in which the file is looked up, ending with "/"
    const std::string& path() const { return m_path.str(); }
    const SharedText& sharedPath() const { return m_path; }
    void setPath(std::string folder) { m_path = SharedText(std::move(folder)); }
    void setPath(SharedText folder) { m_path = std::move(folder); }
    // TIME: "HH:MM:SS" blank-padded to 10, blank when missing
    std::string time() const;
    void setTime(std::string text);
    void setTimeOfDay(int hour, int minute, int second);
    // STATUS: the status word, "? .hbp", or blank
    const std::string& status() const;
    void setStatus(std::string text);

private:
    enum Slot : std::size_t
    {
        DirSlot,
        TimeSlot,
        StatusSlot
    };
    // 99,999 rows hold two sides each: the codes of the texts (or "kept as it came"), the time of
    // day and the two flags share one word.
    SharedText m_path;
    KeptTexts m_kept;
    unsigned m_dir : 2 = 0, m_time : 2 = 0, m_status : 3 = 0;
    unsigned m_hour : 7 = 0, m_minute : 7 = 0, m_second : 7 = 0;

public:
    // Not stored in the table file: whether the file was found and its last-write time in whole
    // seconds (UTC), which the copy stamps on the target.
    bool found : 1 = false;
    // Set by the comparison: path + file is, byte for byte, the file it found (path alone the folder
    // a missing file would go to). Linux names may begin or end with blanks, so the commands take
    // these texts whole. A row read back from a table file has only its trimmed, cut fields and is
    // looked up again by them.
    bool exact : 1 = false;
    TableDate date; // DATE: local last-write date
    std::string file; // FILE: name without folder, blank when missing
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
};

// One row of the work table. Texts are kept whole here (UTF-8); the table file holds them cut to
// their field widths in Windows-1251, so no operation ever goes through a cut path.
class WorkRow
{
public:
    // FILEEXT: the extension of the entry name, from its last "." on
    std::string fileExt() const;
    // Set after entryName: a text that is the entry name's extension is not held twice.
    void setFileExt(std::string text);
    // RUNFUNC: "WinMerge" or "Tablefold"
    const std::string& runFunc() const;
    void setRunFunc(std::string text);
    // Not stored in the table file: the entry's file name as the project writes it ("/" as the
    // separator). A copy target that does not exist yet is created under this name, whatever letter
    // case the source was found in.
    const std::string& entryName() const;
    // Set after the sides' files, which a Compare mostly gives this very name: the row then holds it
    // once, as that side's file, and the side's file must stay as it is from then on.
    void setEntryName(std::string name);

    const RowSide& side(int number) const { return number == 1 ? side1 : side2; }
    RowSide& side(int number) { return number == 1 ? side1 : side2; }

    int nn = 0;           // NN; 0 in a blank row, whose field stays blank
    std::uint32_t id = 0; // ID: auto-increment
    std::int64_t fbmp = 0; // FBMP: bitmap handle of the row's file-type picture (memo)
    RowSide side1;         // DIR1 PATH1 FILE1 SIZE1 DATE1 TIME1 STATUS1
    RowSide side2;         // DIR2 ... STATUS2

private:
    enum Slot : std::size_t
    {
        FileExtSlot,
        RunFuncSlot,
        EntryNameSlot
    };
    KeptTexts m_kept;
    std::uint8_t m_fileExt = 0, m_runFunc = 0, m_entryName = 0;

public:
    bool lcopy = false; // LCOPY: copy mark
    // Whether LCOPY was ever given a value (by the comparison or a mark): a blank row's field stays blank.
    bool lcopySet = false;
};

// The extension of a file name from its last "." on; empty without one.
std::string extensionOf(const std::string& fileName);

} // namespace twinfold
