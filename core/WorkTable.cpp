#include "core/WorkTable.h"

#include "core/DateTime.h"
#include "core/DbfLayout.h"
#include "core/FillImage.h"
#include "core/MemoFile.h"
#include "core/ViewIndexFile.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/PathText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace twinfold {
namespace {

// A memo file larger than this cannot be ours: 99 999 rows take some 6 MB.
constexpr std::uint64_t kMemoReadLimit = 256u << 20;

[[noreturn]] void fail(const std::string& what, const std::string& path, int error)
{
    throw TableError(what + " " + path + ": " + std::strerror(error),
                     FileFailure::system(path, platform::dosErrorCode(error, path)));
}

std::uint64_t fileSize(int fd)
{
    std::uint64_t size = 0;
    return platform::fileSizeOf(fd, size) ? size : 0;
}

// The first size bytes of the file (fewer when it is shorter: false then).
bool readStart(int fd, std::string& image, std::size_t size)
{
    image.resize(size);
    return platform::readAt(fd, image.data(), image.size(), 0);
}

void writeAll(int fd, const char* data, std::size_t size, std::int64_t offset, const std::string& path)
{
    if (!platform::writeAt(fd, data, size, offset))
        fail("Cannot write the work table", path, errno);
}

// A row read back from a leftover table: the file was found when the row has its date, and its time
// comes from the stored date and time of day.
void deriveFound(RowSide& side)
{
    std::string time = side.time();
    if (time.size() < 10 && !time.empty()) {
        time.resize(10, ' ');
        side.setTime(time);
    }
    side.found = !side.date.isEmpty();
    side.modifiedSeconds = 0;
    if (!side.found)
        return;
    LocalDateTime local{side.date.year, side.date.month, side.date.day, 0, 0, 0};
    int hms[3] = {0, 0, 0};
    if (time.size() >= 8 && time[2] == ':' && time[5] == ':') {
        for (int i = 0; i < 3; ++i)
            std::from_chars(time.data() + 3 * i, time.data() + 3 * i + 2, hms[i]);
    }
    local.hour = hms[0];
    local.minute = hms[1];
    local.second = hms[2];
    side.modifiedSeconds = fromLocal(local);
}

} // namespace

std::string memoFileName(const std::string& tableFileName)
{
    return platform::nameWithoutExtension(tableFileName) + ".fpt";
}

std::string indexFileName(const std::string& tableFileName)
{
    return tableFileName + ".cdx";
}

WorkTable::~WorkTable()
{
    close();
}

std::string WorkTable::memoPath() const
{
    return m_folder + memoFileName(m_fileName);
}

std::string WorkTable::indexPath() const
{
    return m_folder + indexFileName(m_fileName);
}

void WorkTable::open(const std::string& folder, const std::string& fileName)
{
    close();
    const std::string path = folder + fileName;
    // The working folder may be shared: a link, a second name of some other file or another user's
    // file under the table's name is replaced by a table of our own, never written through.
    bool created = false;
    const int fd = platform::openOwnFile(path, &created);
    if (fd < 0 && errno == EWOULDBLOCK)
        throw TableError("The work table " + path + " is held by another process");
    if (fd < 0)
        fail("Cannot create or open the work table", path, errno);
    if (!platform::lockExclusively(fd)) {
        const int error = errno;
        platform::closeFile(fd);
        if (error == EWOULDBLOCK)
            throw TableError("The work table " + path + " is held by another process");
        if (created)
            platform::removeFile(path);
        fail("Cannot lock the work table", path, error);
    }
    m_fd = fd;
    m_folder = folder;
    m_fileName = fileName;
    m_tablePath = path;
    m_records.clear();
    m_memoBlocks.clear();
    dropView();
    m_nextId = 1;
    const bool memoThere = platform::fileStatus(memoPath()).exists;
    try {
        readLeftover();
        for (int i = 0; i < kBlankRowsAtOpen; ++i)
            append(WorkRow{});
        writeWholeFile();
    } catch (...) {
        // A start that cannot write its table (a full disk) leaves no empty table or memo file of
        // its own behind; a leftover table it meant to reuse stays as it was.
        const std::string memo = memoPath();
        close();
        if (created)
            platform::removeFile(path);
        if (!memoThere)
            platform::removeFile(memo);
        throw;
    }
}

// A table left by a run that did not end normally keeps its rows. Anything that is not exactly our
// layout, or does not read back whole (a cut file, garbage, a memo reference that leads nowhere), is
// not worth keeping: the table is made anew, since the first Compare empties it anyway.
void WorkTable::readLeftover()
{
    // The header first: its record count must account for the file's size, so a large file that is
    // not a table of ours is never read into memory.
    const std::uint64_t size = fileSize(m_fd);
    std::string image;
    if (size < dbf::kHeaderLength || !readStart(m_fd, image, dbf::kHeaderLength))
        return;
    const long long count = dbf::recordCountOfOurHeader(image);
    // No table of ours holds more than a Compare fills plus the blank rows of an opening: a larger
    // one would only make the program read gigabytes.
    if (count < 0 || count > kMaxLeftoverRecords)
        return;
    const std::uint64_t end = dbf::kHeaderLength + static_cast<std::uint64_t>(count) * dbf::kRecordLength;
    if (size != end && size != end + 1)
        return;
    if (!readStart(m_fd, image, static_cast<std::size_t>(size)) ||
        (size == end + 1 && image[end] != dbf::kEndOfFile))
        return;
    std::string memoImage;
    bool memoRead = false;
    std::vector<WorkRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    std::uint32_t maxId = 0;
    for (long long i = 0; i < count; ++i) {
        WorkRow row;
        std::uint32_t block = 0;
        bool deleted = false;
        const std::string_view record(image.data() + dbf::kHeaderLength + i * dbf::kRecordLength,
                                      dbf::kRecordLength);
        if (!dbf::decodeRecord(record, row, block, deleted))
            return;
        // IDs are given in ascending order from 1 and never twice: a table that breaks this was not
        // written by the program. The field is a signed 32-bit number to dBase and its readers, so an
        // ID past its top reads as negative there; keeping below it also leaves the next IDs room
        // before they would wrap round to 0.
        if (row.id <= maxId || row.id > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            return;
        maxId = row.id;
        if (block != 0) {
            if (!memoRead) {
                memoRead = true;
                if (platform::readOwnFile(memoPath(), memoImage, kMemoReadLimit) !=
                    platform::OwnFileRead::Read)
                    return;
            }
            std::string text;
            if (!memo::readText(memoImage, block, text))
                return;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), row.fbmp);
            if (ec != std::errc() || ptr != text.data() + text.size())
                return;
        }
        if (deleted)
            continue; // the program never deletes a row; a deleted one is skipped as by every traversal
        deriveFound(row.side1);
        deriveFound(row.side2);
        // Rows under one folder share its text, as after a Compare.
        if (!rows.empty()) {
            for (int s = 1; s <= 2; ++s)
                if (row.side(s).path() == rows.back().side(s).path())
                    row.side(s).setPath(rows.back().side(s).sharedPath());
        }
        rows.push_back(std::move(row));
    }
    m_records = std::move(rows);
    m_nextId = maxId + 1;
}

void WorkTable::close()
{
    if (m_fd >= 0) {
        platform::closeFile(m_fd); // releases the lock
        m_fd = -1;
    }
    m_records.clear();
    m_memoBlocks.clear();
    m_previousRecords.clear();
    m_fillPending = false;
    dropView();
}

void WorkTable::clear()
{
    // Kept until the fill is written: a fill that cannot be written gives the table back as it was.
    if (!m_fillPending) {
        m_previousRecords = std::move(m_records);
        m_previousNextId = m_nextId;
        m_fillPending = true;
    }
    m_records.clear();
    dropView();
}

void WorkTable::reserve(std::size_t rows)
{
    m_records.reserve(rows);
}

void WorkTable::append(WorkRow row)
{
    row.id = m_nextId++;
    m_records.push_back(std::move(row));
}

void WorkTable::replaceRows(std::vector<WorkRow> rows)
{
    clear();
    for (WorkRow& row : rows)
        row.id = m_nextId++;
    m_records = std::move(rows);
}

void WorkTable::commit()
{
    bool overwriting = false;
    try {
        writeWholeFile(&overwriting);
    } catch (const TableError&) {
        if (m_fillPending) {
            m_records = std::move(m_previousRecords);
            m_previousRecords.clear();
            m_nextId = m_previousNextId;
            m_fillPending = false;
            // Until its old content was overwritten the file still holds these rows; after that (a
            // write that failed in place, not for want of space) it gets them back as far as it can.
            if (overwriting) {
                try {
                    writeWholeFile();
                } catch (const TableError&) {
                }
            }
        }
        throw;
    }
    m_previousRecords.clear();
    m_previousRecords.shrink_to_fit();
    m_fillPending = false;
}

// Every write that needs more room on the disk comes before any byte of the old content is
// overwritten: first the table's part past its old end, then the memo file (a temporary renamed over
// it), and only then the old part of the table in place, which needs no room. So a full disk fails
// the write while the files still hold the old table; the part past the old end is cut off again.
void WorkTable::writeWholeFile(bool* overwriting)
{
    if (overwriting)
        *overwriting = false;
    if (m_fd < 0)
        throw TableError("The work table is not open");
    std::vector<std::uint32_t> blocks;
    const std::uint32_t memoEnd = fillimage::memoBlocks(m_records, blocks);
    const std::string header = dbf::header(static_cast<std::uint32_t>(m_records.size()), m_nextId);
    const std::uint64_t end = header.size() + m_records.size() * dbf::kRecordLength + 1;
    const std::uint64_t before = fileSize(m_fd);

    const auto cutBack = [&] {
        const int error = errno;
        if (end > before)
            platform::truncateFile(m_fd, before);
        errno = error;
    };
    if (end > before && !fillimage::writeTablePart(m_fd, header, m_records, blocks, before, end)) {
        const int error = errno;
        cutBack();
        fail("Cannot write the work table", m_tablePath, error);
    }
    if (!writeMemoFile(blocks, memoEnd)) {
        const int error = errno;
        cutBack();
        fail("Cannot write the memo file", memoPath(), error);
    }
    if (overwriting)
        *overwriting = true;
    if (!fillimage::writeTablePart(m_fd, header, m_records, blocks, 0, std::min(before, end)))
        fail("Cannot write the work table", m_tablePath, errno);
    if (!platform::truncateFile(m_fd, end))
        fail("Cannot write the work table", m_tablePath, errno);
    m_memoBlocks = std::move(blocks);
}

// Whole or not at all, and never through a link planted in its place: a temporary file renamed over
// the memo's name. Not synced: the memo dies with the run.
bool WorkTable::writeMemoFile(const std::vector<std::uint32_t>& blocks, std::uint32_t nextFreeBlock)
{
    platform::TemporaryFile temporary(memoPath(), 0644);
    if (!temporary.valid())
        return false;
    if (!fillimage::writeMemo(temporary.fd(), m_records, blocks, nextFreeBlock)) {
        const int error = errno;
        temporary.discard();
        errno = error;
        return false;
    }
    return temporary.commit(true);
}

void WorkTable::writeRecord(int recordIndex)
{
    if (!isCommitted()) {
        writeWholeFile();
        return;
    }
    char record[dbf::kRecordLength];
    const auto index = static_cast<std::size_t>(recordIndex);
    dbf::encodeRecord(m_records[index], m_memoBlocks[index], record);
    writeAll(m_fd, record, sizeof record, static_cast<std::int64_t>(dbf::kHeaderLength + index * dbf::kRecordLength),
             m_tablePath);
}

int WorkTable::count() const
{
    return static_cast<int>(m_view == CopyView::None ? m_records.size() : m_viewRecords.size());
}

const WorkRow& WorkTable::row(int k) const
{
    if (k < 1 || k > count())
        throw std::out_of_range("work table row " + std::to_string(k) + " outside the view");
    return m_records[static_cast<std::size_t>(m_view == CopyView::None ? k - 1 : m_viewRecords[k - 1])];
}

const WorkRow& WorkTable::record(int recordNumber) const
{
    if (recordNumber < 1 || recordNumber > recordCount())
        throw std::out_of_range("work table record " + std::to_string(recordNumber) + " does not exist");
    return m_records[static_cast<std::size_t>(recordNumber - 1)];
}

void WorkTable::setCopyMark(int k, bool mark)
{
    if (k < 1 || k > count())
        throw std::out_of_range("work table row " + std::to_string(k) + " outside the view");
    const int recordIndex = m_view == CopyView::None ? k - 1 : m_viewRecords[k - 1];
    WorkRow& row = m_records[static_cast<std::size_t>(recordIndex)];
    const bool oldMark = row.lcopy;
    const bool oldMarkSet = row.lcopySet;
    const auto markBack = [&] {
        row.lcopy = oldMark;
        row.lcopySet = oldMarkSet;
    };
    row.lcopy = mark;
    row.lcopySet = true;
    try {
        writeRecord(recordIndex);
    } catch (const TableError&) {
        markBack();
        throw;
    }
    if (m_view == CopyView::None || qualifies(row, m_view))
        return;
    m_viewRecords.erase(m_viewRecords.begin() + (k - 1));
    const auto slot = std::lower_bound(m_builtView.begin(), m_builtView.end(), recordIndex);
    try {
        // A view index that is no longer the file we wrote (removed, or a link in its place) is
        // written anew instead of being changed in place.
        if (!viewindex::clearSlot(indexPath(), static_cast<std::size_t>(slot - m_builtView.begin()),
                                  static_cast<std::uint32_t>(m_viewRecords.size())))
            writeIndexFile();
    } catch (const TableError&) {
        // The row stays in the view with its mark, on disk as far as the record can be written back.
        m_viewRecords.insert(m_viewRecords.begin() + (k - 1), recordIndex);
        markBack();
        try {
            writeRecord(recordIndex);
        } catch (const TableError&) {
        }
        throw;
    }
}

void WorkTable::setEveryCopyMark(bool mark)
{
    if (m_fd < 0)
        throw TableError("The work table is not open");
    struct Before
    {
        int recordIndex;
        bool lcopy, lcopySet;
    };
    std::vector<Before> changed;
    for (int k = 1; k <= count(); ++k) {
        const int recordIndex = m_view == CopyView::None ? k - 1 : m_viewRecords[k - 1];
        WorkRow& row = m_records[static_cast<std::size_t>(recordIndex)];
        if (row.lcopy == mark && row.lcopySet)
            continue;
        changed.push_back({recordIndex, row.lcopy, row.lcopySet});
        row.lcopy = mark;
        row.lcopySet = true;
    }
    const std::vector<int> viewBefore = m_viewRecords;
    std::size_t attempted = 0;
    // Every mark back in memory; the records that were written, and the view index, back on disk as
    // far as they can be (a write that failed in place may have changed part of its bytes).
    const auto giveBack = [&](bool indexChanged) {
        for (const Before& before : changed) {
            WorkRow& row = m_records[static_cast<std::size_t>(before.recordIndex)];
            row.lcopy = before.lcopy;
            row.lcopySet = before.lcopySet;
        }
        for (std::size_t i = 0; i < attempted; ++i) {
            try {
                writeRecord(changed[i].recordIndex);
            } catch (const TableError&) {
            }
        }
        m_viewRecords = viewBefore;
        if (indexChanged) {
            try {
                rewriteIndexSlots();
            } catch (const TableError&) {
            }
        }
    };
    try {
        for (; attempted < changed.size(); ++attempted)
            writeRecord(changed[attempted].recordIndex);
    } catch (const TableError&) {
        ++attempted;
        giveBack(false);
        throw;
    }
    if (m_view == CopyView::None)
        return;
    std::erase_if(m_viewRecords, [&](int recordIndex) {
        return !qualifies(m_records[static_cast<std::size_t>(recordIndex)], m_view);
    });
    if (m_viewRecords.size() == viewBefore.size())
        return;
    try {
        rewriteIndexSlots();
    } catch (const TableError&) {
        giveBack(true);
        throw;
    }
}

bool WorkTable::qualifies(const WorkRow& row, CopyView view)
{
    if (view == CopyView::None || !row.lcopy)
        return false;
    const std::string& status = view == CopyView::OneToTwo ? row.side1.status() : row.side2.status();
    return status.find("новый") != std::string::npos || status.find("new") != std::string::npos;
}

void WorkTable::buildView(CopyView view)
{
    if (m_fd < 0)
        throw TableError("The work table is not open");
    if (!isCommitted())
        writeWholeFile();
    dropView();
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (qualifies(m_records[i], view))
            m_viewRecords.push_back(static_cast<int>(i));
    m_builtView = m_viewRecords;
    m_view = view;
    try {
        writeIndexFile();
    } catch (const TableError&) {
        dropView();
        throw;
    }
}

std::vector<int> WorkTable::indexRecordNumbers() const
{
    // The slots of the view as built; those of rows that have left it since hold 0.
    std::vector<int> recordNumbers;
    recordNumbers.reserve(m_builtView.size());
    auto inView = m_viewRecords.begin();
    for (const int index : m_builtView) {
        const bool stays = inView != m_viewRecords.end() && *inView == index;
        if (stays)
            ++inView;
        recordNumbers.push_back(stays ? index + 1 : 0);
    }
    return recordNumbers;
}

void WorkTable::writeIndexFile()
{
    viewindex::write(indexPath(), kViewOrderName, static_cast<int>(m_view), indexRecordNumbers());
}

void WorkTable::rewriteIndexSlots()
{
    const std::vector<int> recordNumbers = indexRecordNumbers();
    if (!viewindex::rewriteSlots(indexPath(), recordNumbers))
        viewindex::write(indexPath(), kViewOrderName, static_cast<int>(m_view), recordNumbers);
}

void WorkTable::dropView()
{
    m_view = CopyView::None;
    m_viewRecords.clear();
    m_builtView.clear();
}

} // namespace twinfold
