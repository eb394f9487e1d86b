#include "core/FileCopy.h"

#include "core/CopyViews.h"
#include "core/Language.h"
#include "core/SidePath.h"
#include "core/Text.h"
#include "platform/Codepage.h"
#include "platform/CopyTarget.h"
#include "platform/FileDescriptor.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/PathLookup.h"
#include "platform/PathText.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace twinfold {

namespace {

using platform::FileDescriptor;

constexpr std::size_t kHeaderWidth = 80;
constexpr std::size_t kCopyBlockSize = 1 << 16;

// The bytes copied, or -1 when a read or a write failed.
std::int64_t copyContent(int from, int to)
{
    // One buffer for all the files of a command, not one made and cleared for each small file.
    thread_local std::vector<char> buffer(kCopyBlockSize);
    std::int64_t copied = 0;
    for (;;) {
        const std::int64_t got = platform::readSome(from, buffer.data(), buffer.size());
        if (got < 0)
            return -1;
        if (got == 0)
            return copied;
        if (!platform::writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return -1;
        copied += got;
    }
}

// The time of the source as the comparison found it; a row that never saw the file (a leftover
// table) has only its texts to go by.
std::int64_t recordedSeconds(const RowSide& side)
{
    if (side.found || side.date.isEmpty())
        return side.modifiedSeconds;
    LocalDateTime local{side.date.year, side.date.month, side.date.day, 0, 0, 0};
    std::sscanf(side.time().c_str(), "%d:%d:%d", &local.hour, &local.minute, &local.second);
    return fromLocal(local);
}

// The path to replace, as the file system finds it; a target that does not exist yet goes into the
// folder found, under the name the project writes.
std::string lookedUpTarget(platform::PathLookup& lookup, const std::string& folder, const std::string& name,
                           const std::string& newName)
{
    if (auto found = lookup.resolve(folder + name); found && !found->status.isFolder)
        return found->path;
    return lookup.resolveForCreate(folder + newName);
}

std::string lookedUpSource(platform::PathLookup& lookup, const std::string& path)
{
    auto found = lookup.resolve(path);
    return found ? found->path : path;
}

struct CopyPaths
{
    std::string source, target;
};

// The source and the target of a row. After a comparison they are the files it found, byte for
// byte, and no second look-up may choose another (a name ending with a blank has a neighbour
// without it); a missing target goes into the folder found, under the entry's name as Windows would
// create it. A row read back from a table file has only its trimmed fields to be looked up by; the
// command's one look-up serves all such rows, each folder listed once, and learns of every file the
// copy makes, so a later row finds it as a fresh listing would.
CopyPaths copyPaths(platform::PathLookup& lookup, const WorkRow& row, const RowSide& from, const RowSide& to)
{
    const std::string name = from.exact ? from.file : trimmed(from.file);
    // A wildcard entry has no name of its own to give a new file; the name found then serves. Nor
    // does it name one target: each side found its own first match, so the target is the source's
    // name in the other folder.
    const bool wildcard = platform::hasWildcard(row.entryName());
    std::string newName =
        row.entryName().empty() || wildcard ? name : platform::withoutTrailingBlanksAndDots(row.entryName());
    if (newName.empty())
        newName = name;
    CopyPaths paths;
    paths.source = from.exact ? sidePath(from) : lookedUpSource(lookup, trimmed(from.path()) + name);
    if (to.exact && !wildcard)
        paths.target = to.found ? sidePath(to) : to.path() + newName;
    else
        paths.target = lookedUpTarget(lookup, to.exact ? to.path() : trimmed(to.path()), name, newName);
    return paths;
}

} // namespace

void FoldersToSync::syncAll()
{
    for (const std::string& folder : folders)
        platform::syncFolder(folder);
    folders.clear();
}

ReplaceResult replaceFile(const std::string& source, const std::string& target, std::int64_t stampSeconds,
                          TargetFound targetFound, SweptFolders* swept, FoldersToSync* pending)
{
    ReplaceResult result;
    // A NUL would cut the path the system sees, and the copy would go to another file.
    if (source.find('\0') != std::string::npos || target.find('\0') != std::string::npos) {
        result.deleteStatus = -2;
        result.copyStatus = -1;
        return result;
    }
    const platform::CopyTarget found = platform::copyTargetOf(target);
    const std::string& replaced = found.path;

    if (!found.exists) {
        result.deleteStatus = -found.dosError;
        // Only a name that is not there is made anew; anything else in its way (a loop of links, a
        // name too long) would be replaced blindly by the rename.
        if (!found.missing) {
            result.copyStatus = -1;
            return result;
        }
    } else if (targetFound == TargetFound::No) {
        // Made since the comparison, or one its look-up did not see: not the copy's to replace.
        result.deleteStatus = -kTargetAppearedError;
        result.copyStatus = -1;
        return result;
    } else if (found.isFolder || found.isOther || found.isReadOnly) {
        // Windows refuses to delete a read-only file or a folder by file name; the copy then fails
        // and the target stays as it is. A pipe or a device is no file to replace either.
        result.deleteStatus = -5;
        result.copyStatus = -1;
        return result;
    }

    result.copyStatus = -1;
    // From here on a failure keeps the old target. Its delete status then tells what failed instead of
    // the 0 that reads "deleted": minus the DOS number of the failure.
    const auto failedWith = [&result](int dosError) {
        if (result.deleteStatus == 0)
            result.deleteStatus = -dosError;
        return result;
    };
    const auto failed = [&failedWith](int error, const std::string& path) {
        return failedWith(platform::dosErrorCode(error != 0 ? error : EIO, path));
    };
    // Only a regular file is copied; a named pipe or a device in the source's place fails at once.
    unsigned sourceMode = 0;
    FileDescriptor input(platform::openRegularFileForReading(source, &sourceMode));
    if (!input.valid())
        return failed(errno, source);
    platform::OpenFileStamp sourceBefore;
    if (!platform::openFileStamp(input.get(), sourceBefore))
        return failed(errno, source);

    const std::string folder = platform::folderOf(replaced);
    if (!swept || swept->folders.insert(folder).second)
        platform::removeStaleTemporaries(folder);
    // Hidden, so that a Compare running meanwhile never counts it; it carries the process id, so a
    // later run removes it when this process is killed before it is renamed into place.
    platform::TemporaryFile output(replaced);
    if (!output.valid())
        return failed(errno, replaced);

    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno;
        return done;
    };
    const std::int64_t copied = copyContent(input.get(), output.fd());
    bool ok = step(copied >= 0);
    // Written to (cut, grown, rewritten) while it was read, the copy holds parts of two files: the
    // size and the times the source had when it was opened must still be its own, every byte read.
    platform::OpenFileStamp sourceAfter;
    if (ok && (!platform::openFileStamp(input.get(), sourceAfter) || !(sourceAfter == sourceBefore) ||
               static_cast<std::uint64_t>(copied) != sourceBefore.size)) {
        output.discard();
        return failedWith(kSourceChangedError);
    }
    ok = ok && step(platform::giveCopyItsAttributes(output.fd(), sourceMode, stampSeconds, found));
    ok = ok && step(platform::syncFile(output.fd()));
    // Where the comparison found no file, the copy is only put under a name still free.
    const bool mayReplace = targetFound == TargetFound::Yes;
    ok = ok && step(output.commit(mayReplace));
    if (!ok) {
        output.discard();
        if (!mayReplace && error == EEXIST) {
            result.deleteStatus = -kTargetAppearedError;
            return result;
        }
        return failed(error, replaced);
    }
    if (pending != nullptr)
        pending->folders.insert(folder);
    else
        platform::syncFolder(folder);
    result.copyStatus = 0;
    if (!found.exists)
        result.made = replaced;
    return result;
}

std::string copyLogHead(const std::string& title)
{
    const std::string inner = "[ " + title + " ]";
    const std::size_t length = platform::characterCount(inner);
    const std::size_t padding = length < kHeaderWidth ? kHeaderWidth - length : 0;
    const std::size_t left = padding / 2;
    return std::string(kCrLf) + repeated("-", left) + inner + repeated("-", padding - left) + kCrLf + kCrLf;
}

std::string copyLogStamp(const TableDate& date, const std::string& timeField)
{
    return "  ( " + dateCellText(date) + " " + padRight(timeField, 10) + ")";
}

std::string copyLogFileLines(int nPubLang, const std::string& source, const std::string& sourceStamp,
                             const std::string& target, const std::string& targetStamp)
{
    // The English copy line has no blank after "Copy": the path follows directly.
    return pickText(nPubLang, "Копирую ", "Copy") + source + sourceStamp + kCrLf +
           pickText(nPubLang, "в ", "to ") + target + targetStamp + kCrLf;
}

std::string copyLogStatusLines(int nPubLang, const ReplaceResult& result, const TableDate& stampDate,
                               const std::string& stampTime)
{
    return pickText(nPubLang, "   статус удаления файла: ", "   delete the file status: ") +
           std::to_string(result.deleteStatus) +
           pickText(nPubLang, "   статус копирования файла: ", "   file copy status: ") +
           std::to_string(result.copyStatus) + kCrLf +
           pickText(nPubLang, "   меняю дату и время файла: ", "   change the date and time of the file: ") +
           dateCellText(stampDate) + " " + padRight(stampTime, 10) + kCrLf + kCrLf;
}

std::string copyLogEnd(int nPubLang)
{
    return std::string(kCrLf) + pickText(nPubLang, " >> Конец обработки <<", " >> End of processing <<") +
           kCrLf;
}

std::string copyLogFileName(const LocalDateTime& moment)
{
    return "copy" + stampDate(moment) + "-" + stampTime(moment) + ".log";
}

std::string MYBUTTONCOPYFILE(int direction, const std::string& title, const WorkTable& table, int nPubLang,
                             const std::string& workingFolder, CopyProgress& progress)
{
    const std::string logPath = platform::joinPath(workingFolder, copyLogFileName(nowLocal()));

    const int sourceSide = direction == 12 ? 1 : 2;
    const int targetSide = 3 - sourceSide;

    std::string log = copyLogHead(title);
    progress.logChanged(log);
    SweptFolders swept;
    FoldersToSync renamedInto;
    platform::PathLookup lookup;
    std::set<std::string> madeHere;

    const int count = table.count();
    for (int k = 1; k <= count; ++k) {
        const WorkRow& row = table.row(k);
        const RowSide& from = row.side(sourceSide);
        const RowSide& to = row.side(targetSide);
        const CopyPaths paths = copyPaths(lookup, row, from, to);
        // A file this command made (an entry listed twice, a name in another letter case) is one
        // the comparison would have found.
        const TargetFound targetFound =
            to.found || madeHere.count(paths.target) != 0 ? TargetFound::Yes : TargetFound::No;

        // The log names the files the copy works on, blanks and all.
        log += copyLogFileLines(nPubLang, paths.source, copyLogStamp(from.date, from.time()), paths.target,
                                copyLogStamp(to.date, to.time()));
        progress.logChanged(log);
        progress.fileStarting();

        const ReplaceResult result =
            replaceFile(paths.source, paths.target, recordedSeconds(from), targetFound, &swept, &renamedInto);
        if (!result.made.empty()) {
            lookup.noteMade(result.made);
            madeHere.insert(result.made);
            madeHere.insert(paths.target);
        }
        log += copyLogStatusLines(nPubLang, result, from.date, from.time());
        progress.fileFinished();
    }

    renamedInto.syncAll();
    log += copyLogEnd(nPubLang);
    progress.logChanged(log);
    // Written as the log box shows it. Whole or not at all, and a link planted under the log's name
    // is replaced, never written through. One that cannot be written (a full disk, a folder gone) is
    // reported: the box still shows the whole log.
    if (!platform::writeOwnFileWhole(logPath, platform::utf8ToCp1251(log))) {
        const int error = errno;
        progress.logNotWritten(FileFailure::system(logPath, platform::dosErrorCode(error, logPath)));
    }
    return log;
}

} // namespace twinfold
