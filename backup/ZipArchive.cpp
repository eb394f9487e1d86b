#include "backup/ZipArchive.h"

#include "backup/ZipCentralDirectory.h"
#include "backup/ZipEntry.h"
#include "core/DateTime.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/PathLookup.h"

#include <cstdio>
#include <memory>
#include <minizip/zip.h>
#include <vector>
#include <zlib.h>

namespace twinfold {

namespace {

constexpr std::size_t kBlockSize = 16384;
constexpr int kDeflateLevel = 6;
constexpr int kMemoryLevel = 8;
constexpr unsigned long kVersionMadeBy = 20;
constexpr unsigned long kUtf8NameFlag = 1u << 11;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

enum class EntryOutcome
{
    Stored,
    Skipped,     // the file could not be opened: left out
    WriteFailed, // the archive could not be written (or the file failed mid-read)
    Stopped,     // the block callback asked to stop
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

// Only a regular file: a named pipe or a device in a file's place is refused at once.
FileHandle openRegularFile(const std::string& path)
{
    const int fd = platform::openRegularFileForReading(path);
    if (fd < 0)
        return nullptr;
    return FileHandle(platform::streamOver(fd, "rb"));
}

EntryOutcome storeFile(zipFile archive, const std::string& listed, bool withPath,
                       platform::PathLookup& lookup, const ZipBlockDone& blockDone)
{
    // ".." is resolved on the name before the look-up, as Windows does: "src/../x" needs no "src".
    const auto found = lookup.resolve(withoutDotParts(platform::absolutePath(listed)));
    if (!found || found->status.isFolder)
        return EntryOutcome::Skipped;
    FileHandle input = openRegularFile(found->path);
    if (!input)
        return EntryOutcome::Skipped;

    const std::string fullName = normalisedEntryPath(found->path);
    const ZipEntryName name = encodeEntryName(withPath ? fullName : platform::fileNameOf(fullName));

    zip_fileinfo info{};
    info.tmz_date = entryTime(found->status.modifiedSeconds);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa =
        externalAttributes(platform::fileNameOf(fullName), found->status.isReadOnly, found->status.isHidden);
    const auto extraSize = static_cast<uInt>(name.unicodePathField.size());
    const void* extra = extraSize ? name.unicodePathField.data() : nullptr;
    const int zip64 = needsZip64(found->status.size) ? 1 : 0;

    // raw = 0: minizip runs deflate itself; raw = 1 would expect data that is already compressed.
    if (zipOpenNewFileInZip4_64(archive, name.stored.c_str(), &info, extra, extraSize, extra, extraSize,
                                nullptr, Z_DEFLATED, kDeflateLevel, 0, -MAX_WBITS, kMemoryLevel,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                name.utf8Flag ? kUtf8NameFlag : 0, zip64) != ZIP_OK)
        return EntryOutcome::WriteFailed;

    std::vector<char> block(kBlockSize);
    bool ok = true;
    bool stopped = false;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), input.get());
        if (got > 0 && zipWriteInFileInZip(archive, block.data(), static_cast<unsigned>(got)) != ZIP_OK) {
            ok = false;
            break;
        }
        if (got > 0 && blockDone && !blockDone()) {
            stopped = true;
            break;
        }
        if (got < block.size()) {
            // A read error in the middle would leave a cut entry that looks whole: fail instead.
            ok = !std::ferror(input.get());
            break;
        }
    }
    if (zipCloseFileInZip(archive) != ZIP_OK)
        ok = false;
    if (stopped)
        return EntryOutcome::Stopped;
    return ok ? EntryOutcome::Stored : EntryOutcome::WriteFailed;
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
                        const std::string& password, const ZipBlockDone& blockDone)
{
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

    platform::PathLookup lookup;
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, files[i], count))
            return abandon(zip, temporary, ZipResult::Stopped);
        const EntryOutcome outcome = storeFile(zip, files[i], withPath, lookup, blockDone);
        if (outcome == EntryOutcome::Stopped)
            return abandon(zip, temporary, ZipResult::Stopped);
        if (outcome == EntryOutcome::WriteFailed)
            return abandon(zip, temporary, ZipResult::CannotCreate);
    }
    if (zipClose(zip, nullptr) != ZIP_OK || !finishCentralDirectory(temporary.fd()) ||
        !platform::syncFile(temporary.fd()) || !temporary.commit(overwrite))
        return ZipResult::CannotCreate;
    return ZipResult::Written;
}

} // namespace twinfold
