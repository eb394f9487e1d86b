#include "platform/WorkingFolder.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace twinfold::platform {

bool enterFolderMadeIfMissing(const std::string& folder)
{
    // A folder that cannot be made may still exist or be enterable: the change of folder decides.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return ::chdir(folder.c_str()) == 0;
}

} // namespace twinfold::platform
