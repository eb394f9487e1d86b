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

// Writes the archive: deflate level 6, raw stream, memory level 8, data read in 16384-byte blocks.
// Entry names are the full paths (normalised, "/" separators, no leading "/") in CP866 without the
// UTF-8 flag, or in UTF-8 with the flag when CP866 cannot hold them; every non-ASCII name also
// carries an Info-ZIP Unicode Path field. A file that cannot be opened, or is no regular file (a
// named pipe, a device), is left out. Without overwrite an existing archive is kept and the result is
// CannotCreate; so it is for a password, since the program writes no protected archives.
ZipResult COMPRESSFILES(const std::string& archive, const std::vector<std::string>& files,
                        const ZipProgress& progress, bool overwrite = true, bool withPath = true,
                        const std::string& password = "", const ZipBlockDone& blockDone = {});

} // namespace twinfold
