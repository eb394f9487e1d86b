#include "backup/ZipArchive.h"

#include "backup/DeflateStream.h"
#include "backup/ParallelDeflate.h"
#include "backup/ZipCentralDirectory.h"
#include "backup/ZipEntry.h"
#include "core/DateTime.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"

#include <minizip/zip.h>
#include <string>
#include <unordered_map>
#include <vector>
#include <zlib.h>

namespace twinfold {

namespace {

constexpr unsigned long kVersionMadeBy = 20;
constexpr unsigned long kUtf8NameFlag = 1u << 11;

enum class EntryOutcome
{
    Stored,
    LeftOut,     // the file could not be opened, or its name is stored already
    WriteFailed, // the archive could not be written (or the file failed mid-read)
    Stopped,     // a callback asked to stop
    Failed,      // a compressing thread failed
};

// DOS dates run from 1980 to 2107; a date outside would otherwise wrap into another century.
tm_zip entryTime(std::int64_t modifiedSeconds)
{
    LocalDateTime local = toLocal(modifiedSeconds);
    if (local.year < 1980)
        local = LocalDateTime{1980, 1, 1, 0, 0, 0};
    else if (local.year > 2107)
        local = LocalDateTime{2107, 12, 31, 23, 59, 58};
    tm_zip time{};
    time.tm_sec = static_cast<uInt>(local.second);
    time.tm_min = static_cast<uInt>(local.minute);
    time.tm_hour = static_cast<uInt>(local.hour);
    time.tm_mday = static_cast<uInt>(local.day);
    time.tm_mon = static_cast<uInt>(local.month - 1);
    time.tm_year = static_cast<uInt>(local.year);
    return time;
}

// The entry names stored so far (with the UTF-8 flag), each with the whole path of the file stored
// under it.
using StoredNames = std::unordered_map<std::string, std::string>;

EntryOutcome outcomeOf(ParallelDeflate::Wait wait)
{
    return wait == ParallelDeflate::Wait::Stopped ? EntryOutcome::Stopped : EntryOutcome::Failed;
}

// Writes file index from the compressing threads under its entry name: the deflate stream as it is
// (minizip's raw mode), then the CRC and size the thread counted.
EntryOutcome storeFile(zipFile archive, ParallelDeflate& deflate, std::size_t index, bool withPath,
                       StoredNames& stored, const ZipBlockDone& blockDone, const ZipWriting& writing,
                       LeftOutReason& reason)
{
    ParallelDeflate::Source source;
    if (const auto wait = deflate.source(index, writing.waiting, source); wait != ParallelDeflate::Wait::Ready)
        return outcomeOf(wait);
    if (source.leftOut) {
        reason = *source.leftOut;
        return EntryOutcome::LeftOut;
    }

    const std::string fullName = normalisedEntryPath(source.path);
    const ZipEntryName name = encodeEntryName(withPath ? fullName : platform::fileNameOf(fullName));
    // A line the project lists twice (a name matching two file types) is one file: stored once. With
    // the path, one name is one file; without it, another file of the same name stays out.
    const auto [taken, isNew] = stored.try_emplace(name.stored + (name.utf8Flag ? '\1' : '\0'), fullName);
    if (!isNew) {
        if (taken->second == fullName)
            return EntryOutcome::Stored;
        reason = LeftOutReason::NameTaken;
        return EntryOutcome::LeftOut;
    }

    zip_fileinfo info{};
    info.tmz_date = entryTime(source.status.modifiedSeconds);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa =
        externalAttributes(platform::fileNameOf(fullName), source.status.isReadOnly, source.status.isHidden);
    const auto extraSize = static_cast<uInt>(name.unicodePathField.size());
    const void* extra = extraSize ? name.unicodePathField.data() : nullptr;
    const int zip64 = needsZip64(source.status.size) ? 1 : 0;

    // raw = 1: the threads have deflated the data already; the level still sets the header's flags.
    if (zipOpenNewFileInZip4_64(archive, name.stored.c_str(), &info, extra, extraSize, extra, extraSize,
                                nullptr, Z_DEFLATED, DeflateStream::kLevel, 1, -MAX_WBITS, DeflateStream::kMemoryLevel,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                name.utf8Flag ? kUtf8NameFlag : 0, zip64) != ZIP_OK)
        return EntryOutcome::WriteFailed;

    ParallelDeflate::Piece piece;
    for (;;) {
        if (const auto wait = deflate.nextPiece(index, writing.waiting, piece); wait != ParallelDeflate::Wait::Ready) {
            zipCloseFileInZipRaw64(archive, 0, 0);
            return outcomeOf(wait);
        }
        if (piece.readFailed) {
            zipCloseFileInZipRaw64(archive, 0, 0);
            return EntryOutcome::WriteFailed;
        }
        if (!piece.bytes.empty() &&
            zipWriteInFileInZip(archive, piece.bytes.data(), static_cast<unsigned>(piece.bytes.size())) != ZIP_OK) {
            zipCloseFileInZipRaw64(archive, 0, 0);
            return EntryOutcome::WriteFailed;
        }
        if (piece.block && blockDone && !blockDone()) {
            zipCloseFileInZipRaw64(archive, 0, 0);
            return EntryOutcome::Stopped;
        }
        if (piece.last)
            break;
    }
    return zipCloseFileInZipRaw64(archive, piece.size, piece.crc) == ZIP_OK ? EntryOutcome::Stored
                                                                          : EntryOutcome::WriteFailed;
}

ZipResult abandon(zipFile archive, platform::TemporaryFile& temporary, ZipResult result)
{
    zipClose(archive, nullptr);
    temporary.discard();
    return result;
}

// minizip writes through a FILE of its own; it gets one on a second descriptor of the temporary file
// made with O_EXCL, so it never opens a name that could have been swapped for a link meanwhile.
voidpf ZCALLBACK openOnDescriptor(voidpf opaque, const void*, int)
{
    const int fd = platform::duplicateFile(*static_cast<const int*>(opaque));
    return fd < 0 ? nullptr : platform::streamOver(fd, "r+b");
}

} // namespace

ZipResult COMPRESSFILES(const std::string& archive, const std::vector<std::string>& files,
                        const ZipProgress& progress, bool overwrite, bool withPath,
                        const std::string& password, const ZipBlockDone& blockDone, const ZipWriting& writing)
{
    if (writing.leftOut)
        writing.leftOut->clear();
    // The program never protects its backups; an archive with a password is not written.
    if (!password.empty())
        return ZipResult::CannotCreate;
    // A link under the archive's name is a name to replace, never a file to write through.
    const bool link = platform::isSymbolicLink(archive);
    const platform::FileStatus existing = link ? platform::FileStatus{} : platform::fileStatus(archive);
    // Without overwrite an existing archive is kept as it is rather than silently replaced; a
    // read-only one is kept in any case, as Windows would not delete it.
    if ((link && !overwrite) ||
        (existing.exists && (!overwrite || existing.isFolder || existing.isReadOnly)))
        return ZipResult::CannotCreate;

    // The archive is written under a temporary name and renamed once complete, so no broken archive
    // ever stands under its final name; what a killed backup left behind goes first.
    platform::removeStaleTemporaries(platform::folderOf(archive));
    platform::TemporaryFile temporary(archive, 0644);
    if (!temporary.valid())
        return ZipResult::CannotCreate;
    zlib_filefunc64_def io{};
    fill_fopen64_filefunc(&io);
    int descriptor = temporary.fd();
    io.zopen64_file = openOnDescriptor;
    io.opaque = &descriptor;
    zipFile zip = zipOpen2_64(temporary.path().c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip)
        return ZipResult::CannotCreate;

    const int count = static_cast<int>(files.size());
    ParallelDeflate deflate(files, writing.threads);
    StoredNames stored;
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, files[i], count))
            return abandon(zip, temporary, ZipResult::Stopped);
        const auto index = static_cast<std::size_t>(i);
        LeftOutReason reason{};
        const EntryOutcome outcome = storeFile(zip, deflate, index, withPath, stored, blockDone, writing, reason);
        deflate.done(index);
        if (outcome == EntryOutcome::Stopped)
            return abandon(zip, temporary, ZipResult::Stopped);
        if (outcome == EntryOutcome::WriteFailed || outcome == EntryOutcome::Failed)
            return abandon(zip, temporary, ZipResult::CannotCreate);
        if (outcome == EntryOutcome::LeftOut && writing.leftOut)
            writing.leftOut->push_back({files[i], reason});
    }
    if (zipClose(zip, nullptr) != ZIP_OK || !finishCentralDirectory(temporary.fd()) ||
        !platform::syncFile(temporary.fd()) || !temporary.commit(overwrite))
        return ZipResult::CannotCreate;
    return ZipResult::Written;
}

} // namespace twinfold
