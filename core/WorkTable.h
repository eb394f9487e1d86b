#pragma once

#include "core/FileFailure.h"
#include "core/WorkRow.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace twinfold {

// A failure of the work table's files. One that a command meets while it writes them (a full disk, a
// folder gone) names the file and the cause, and the table keeps what it held before the command, in
// memory and on disk, so the command can say so and the program go on. The others (the table file
// held by another process, a table that cannot be made at start) end the program through the general
// error report.
class TableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    TableError(const std::string& what, FileFailure failure)
        : std::runtime_error(what), m_failure(std::move(failure))
    {
    }
    // The file that could not be written and why; no failure for the errors that end the program.
    const FileFailure& failure() const { return m_failure; }

private:
    FileFailure m_failure;
};

// The two copy views. The numbers are the copy directions.
enum class CopyView
{
    None = 0,
    OneToTwo = 12, // STATUS1 holds a status word and LCOPY is set
    TwoToOne = 21, // STATUS2 holds a status word and LCOPY is set
};

// The memo file name that belongs to a table file name: its extension replaced by ".fpt".
std::string memoFileName(const std::string& tableFileName);
// The view index file name that belongs to a table file name: ".cdx" appended.
std::string indexFileName(const std::string& tableFileName);

// The work table "TABLE1": one row per project entry of the last comparison. It lives in memory and
// in a DBF file with its FPT memo file and its CDX view index file; after every command the files
// hold what the program holds, so a standard DBF reader can read them while the program runs. The
// table file is held with an exclusive flock for as long as it is open.
class WorkTable
{
public:
    static constexpr const char* kAlias = "TABLE1";
    static constexpr const char* kViewOrderName = "MENU_F1";
    static constexpr int kBlankRowsAtOpen = 20;
    // The five digits of NN, and the blank rows of an opening after them.
    static constexpr long long kMaxLeftoverRecords = 99999 + kBlankRowsAtOpen;

    WorkTable() = default;
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    // Opens folder + fileName (creating it when missing; a leftover table is reused with its rows, a
    // leftover that is not ours or is damaged is replaced) and appends 20 blank rows. Throws TableError
    // when the file cannot be created, locked or written; a table or memo file it made is gone then.
    void open(const std::string& folder, const std::string& fileName);
    bool isOpen() const { return m_fd >= 0; }
    // Closes the table and its view index; the files stay (shutdown deletes them).
    void close();

    std::string tablePath() const { return m_tablePath; }
    std::string memoPath() const;  // base name + ".fpt"
    std::string indexPath() const; // table file name + ".cdx"

    // Empty: no rows, no memo content. Then append rows one by one and commit() once the fill is
    // done; commit writes table and memo file. When they cannot be written, commit throws TableError
    // and the table holds the rows it held before clear(), in memory and in its files.
    void clear();
    // Room for this many rows, so a large fill does not hold the old and the grown row store at once.
    void reserve(std::size_t rows);
    void append(WorkRow row); // sets the ID; becomes the last record
    // clear(), then the rows appended in their order; commit() as after append.
    void replaceRows(std::vector<WorkRow> rows);
    void commit();

    // The current view: every record in record order, or the active copy view.
    int count() const;
    const WorkRow& row(int k) const; // 1-based position in the current view
    // Changes LCOPY of the k-th row of the view, writes the record back at once and evaluates the
    // view's condition again for it, so a cleared row leaves the view at once. TableError when it
    // cannot be written: the mark and the view stay as they were.
    void setCopyMark(int k, bool mark);
    // Sets LCOPY of every row of the current view, all or nothing: each changed record is written
    // back and the view's condition evaluated again, so cleared rows leave a copy view. TableError
    // when a record or the view index cannot be written: the marks and the view stay as they were,
    // and the records on disk as far as they can be written back.
    void setEveryCopyMark(bool mark);

    // Builds the view over all records (deleting and rewriting the view index file) and makes it
    // active. TableError when the index cannot be written: no view is active then.
    void buildView(CopyView view);
    // No active view any more; the view index file stays.
    void dropView();
    CopyView activeView() const { return m_view; }
    static bool qualifies(const WorkRow& row, CopyView view);

    int recordCount() const { return static_cast<int>(m_records.size()); }
    const WorkRow& record(int recordNumber) const; // 1-based record number

private:
    // Throws TableError; overwriting tells whether the old content of the table file was being
    // overwritten when it failed (until then it is whole).
    void writeWholeFile(bool* overwriting = nullptr);
    bool writeMemoFile(const std::vector<std::uint32_t>& blocks, std::uint32_t nextFreeBlock);
    void writeRecord(int recordIndex);
    void writeIndexFile();
    // The index file's slots for the active view (0 where a row has left it), changed in place where
    // the file is ours, else written whole.
    void rewriteIndexSlots();
    std::vector<int> indexRecordNumbers() const;
    void readLeftover();
    bool isCommitted() const { return !m_fillPending && m_memoBlocks.size() == m_records.size(); }

    std::vector<WorkRow> m_records;
    // The rows and the next ID before clear(), kept until the new fill is committed.
    std::vector<WorkRow> m_previousRecords;
    std::uint32_t m_previousNextId = 1;
    bool m_fillPending = false;
    std::vector<int> m_viewRecords; // record indexes of the active view
    std::vector<int> m_builtView;   // record indexes of the view as built: the slots of its index file
    std::vector<std::uint32_t> m_memoBlocks; // FBMP block of each record as last written
    CopyView m_view = CopyView::None;
    std::string m_folder, m_fileName, m_tablePath;
    int m_fd = -1;
    std::uint32_t m_nextId = 1;
};

} // namespace twinfold
