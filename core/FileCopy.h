#pragma once

#include "core/DateTime.h"
#include "core/FileFailure.h"
#include "core/WorkTable.h"

#include <cstdint>
#include <set>
#include <string>

namespace twinfold {

// What the copy reports to the windows while it runs.
class CopyProgress
{
public:
    virtual ~CopyProgress() = default;
    // The whole log text so far (CR LF); the log box shows it scrolled to its end.
    virtual void logChanged(const std::string& logText) = 0;
    // Around each file: wait pointer on, then off after the 100 ms pause with message processing.
    virtual void fileStarting() = 0;
    virtual void fileFinished() = 0;
    // At the end, when the log file could not be written: which file and why.
    virtual void logNotWritten(const FileFailure& failure) = 0;
};

// What the comparison found in the target's place: a file, which the copy replaces, or none, where
// the copy only makes a new file and never replaces one that stands there by now.
enum class TargetFound
{
    Yes,
    No,
};

// The DOS numbers of the two failures that are the copy's own: the source changed while it was
// copied (Windows says so of a file another program writes), and a file stands where the comparison
// found none.
inline constexpr int kSourceChangedError = 32;  // ERROR_SHARING_VIOLATION
inline constexpr int kTargetAppearedError = 80; // ERROR_FILE_EXISTS

struct ReplaceResult
{
    // 0: the target was replaced (or never there: then -2). Otherwise minus the DOS error number: -2 no
    // target, -3 no folder, -5 read-only; -80 a file stands where the comparison found none, and is
    // left as it is; and when the target was there but the copy failed and kept it, the number of
    // that failure (-2 the source has gone, -5 access denied, -32 the source changed while it was
    // copied, -112 the disk is full).
    int deleteStatus = 0;
    int copyStatus = 0; // 0 or -1
    // The file the copy made where there was none (the path the target's links led to), else empty.
    std::string made;
};

// The target folders of one copy command that have been cleared of the temporaries that killed runs
// left there, so each folder is read once per command.
struct SweptFolders
{
    std::set<std::string> folders;
};

// The folders that files were renamed into, each to be synced once when the command's copies are
// done: every file is durable before its rename, and one folder sync then makes all the renames in
// that folder durable, instead of one sync per file.
struct FoldersToSync
{
    std::set<std::string> folders;
    // Syncs each folder once and forgets them.
    void syncAll();
};

// Replaces target by source without ever losing the old target: the copy goes into a temporary file
// in the target's folder, gets the source's permission bits and the given time, and is renamed over
// the target. A read-only target stays untouched. Never goes through a wildcard. A source whose size
// or times change while it is read gives no copy: the target keeps what it held. Where the comparison
// found no target, only a new file is made: one there by then, or made before the rename, stays.
// A symbolic link as target keeps pointing at the replaced file; run as root, the replaced file keeps
// its owner and group. Before the first copy into a folder (each time without swept), the
// temporaries of runs no longer alive are removed from it. The target's folder is synced after the
// rename at once, or, with pending, added to it for the caller to sync.
ReplaceResult replaceFile(const std::string& source, const std::string& target, std::int64_t stampSeconds,
                          TargetFound targetFound, SweptFolders* swept = nullptr,
                          FoldersToSync* pending = nullptr);

// The log pieces, each with its CR LF line ends, in the language given.
std::string copyLogHead(const std::string& title);
std::string copyLogStamp(const TableDate& date, const std::string& timeField); // "  ( dd.mm.yy HH:MM:SS  )"
std::string copyLogFileLines(int nPubLang, const std::string& source, const std::string& sourceStamp,
                             const std::string& target, const std::string& targetStamp);
std::string copyLogStatusLines(int nPubLang, const ReplaceResult& result, const TableDate& stampDate,
                               const std::string& stampTime);
std::string copyLogEnd(int nPubLang);

// The copy log file's name for a moment: "copy" + YYYYMMDD + "-" + HH-MM-SS + ".log".
std::string copyLogFileName(const LocalDateTime& moment);

// Copies every row of the active copy view in the direction (12: 1 to 2, anything else 21), writes
// the log to workingFolder + the log file name (Windows-1251, CR LF, no end-of-file mark) and returns
// the log text. A log that cannot be written is reported to progress.
std::string MYBUTTONCOPYFILE(int direction, const std::string& title, const WorkTable& table, int nPubLang,
                             const std::string& workingFolder, CopyProgress& progress);

} // namespace twinfold
