#pragma once

#include <functional>
#include <string>
#include <vector>

namespace twinfold {

// Called before file number index (1-based) of count is stored. Returning false stops the writing:
// the archive is then removed, as it is on every failure.
using ZipProgress = std::function<bool(int index, const std::string& file, int count)>;

// Called after each block of a file has gone into the archive. A window uses it to keep its messages
// flowing through a large file; returning false stops the writing as the progress callback does.
using ZipBlockDone = std::function<bool()>;

enum class ZipResult
{
    Written,
    CannotCreate, // the archive file could not be created or written; nothing is left behind
    Stopped,      // the progress callback asked to stop; nothing is left behind
};

// Why a listed file is not in a written archive.
enum class LeftOutReason
{
    Missing,      // no file of that name (any more)
    NotPlainFile, // a folder, a named pipe, a device
    CannotOpen,   // no permission, locked by another program
    NameTaken,    // another file went in under the same entry name (only without the path)
};

struct LeftOutFile
{
    std::string file; // as listed
    LeftOutReason reason;
};

// How the writing is done, beyond what the archive holds.
struct ZipWriting
{
    // Called about every 30 ms while the writer waits for a file's data from the compressing threads;
    // returning false stops the writing as the progress callback does.
    ZipBlockDone waiting;
    // Threads that compress ahead of the writer; 0 is one for each processor. The archive's bytes are
    // the same for any number.
    unsigned threads = 0;
    // When given, receives the files left out, in list order. A file listed twice is in the archive
    // once and counts as stored, not as left out.
    std::vector<LeftOutFile>* leftOut = nullptr;
};

// Writes the archive: deflate level 6, raw stream, memory level 8, data read in 16384-byte blocks.
// The files are looked up, read and compressed on threads of their own a few files ahead, in list
// order, while the calling thread writes the entries in list order and runs the callbacks; what waits
// for the writer is bounded (8 MiB of compressed data a thread, 64 MiB at least).
// Entry names are the full paths (normalised, "/" separators, no leading "/") in CP866 without the
// UTF-8 flag, or in UTF-8 with the flag when CP866 cannot hold them; every non-ASCII name also
// carries an Info-ZIP Unicode Path field. A file that cannot be opened, or is no regular file (a
// named pipe, a device), is left out, and so is a second entry of a name already stored: unzip
// would stop to ask which to keep. Without overwrite an existing archive is kept and the result is
// CannotCreate; so it is for a password, since the program writes no protected archives.
ZipResult COMPRESSFILES(const std::string& archive, const std::vector<std::string>& files,
                        const ZipProgress& progress, bool overwrite = true, bool withPath = true,
                        const std::string& password = "", const ZipBlockDone& blockDone = {},
                        const ZipWriting& writing = {});

} // namespace twinfold
