#include "core/ViewIndexFile.h"

#include "core/ByteOrder.h"
#include "core/WorkTable.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace twinfold::viewindex {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path)
{
    const int error = errno;
    throw TableError(what + " " + path + ": " + std::strerror(error),
                     FileFailure::system(path, platform::dosErrorCode(error, path)));
}

// The message is made before the descriptor closes, so it tells why the write failed.
void writeAt(const platform::FileDescriptor& fd, const char* data, std::size_t size, std::int64_t offset,
             const std::string& path)
{
    if (!platform::writeAt(fd.get(), data, size, offset))
        fail("Cannot write the view index", path);
}

} // namespace

void write(const std::string& path, const std::string& orderName, int view,
           const std::vector<int>& recordNumbers)
{
    // Zero filling supplies the padding behind a short order name. Record numbers 5, 0, 9 give 32
    // + 12 = 44 bytes, with 3 at offset 24 and 2 at offset 28.
    std::string image(kSlotsOffset + 4 * recordNumbers.size(), '\0');
    std::memcpy(image.data(), "TWFVIEW1", 8);
    // A longer name is cut at 12 bytes so that it cannot run into the view number at offset 20.
    std::memcpy(image.data() + 8, orderName.data(), std::min<std::size_t>(orderName.size(), 12));
    putLe32(image.data() + 20, static_cast<std::uint32_t>(view));
    putLe32(image.data() + 24, static_cast<std::uint32_t>(recordNumbers.size()));
    putLe32(image.data() + 28, static_cast<std::uint32_t>(std::count_if(
                                   recordNumbers.begin(), recordNumbers.end(), [](int n) { return n != 0; })));
    for (std::size_t i = 0; i < recordNumbers.size(); ++i)
        putLe32(image.data() + kSlotsOffset + 4 * i, static_cast<std::uint32_t>(recordNumbers[i]));
    // Not synced: the index dies with the run.
    if (!platform::writeOwnFileWhole(path, image, 0644, false))
        fail("Cannot create the view index", path);
}

bool clearSlot(const std::string& path, std::size_t slot, std::uint32_t rowsNow)
{
    const platform::FileDescriptor fd(platform::openOwnExistingFile(path));
    if (!fd.valid())
        return false;
    char bytes[4];
    putLe32(bytes, 0);
    // Slots count from 0, so slot 3 lies at 32 + 12 = 44. The slot must be below the count stored
    // at offset 24, which is not checked here.
    writeAt(fd, bytes, 4, static_cast<std::int64_t>(kSlotsOffset + 4 * slot), path);
    putLe32(bytes, rowsNow);
    writeAt(fd, bytes, 4, 28, path);
    return true;
}

} // namespace twinfold::viewindex
