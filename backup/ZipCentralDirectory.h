#pragma once

#include <string>

namespace twinfold {

// Sets the internal attributes of every entry in a finished archive's central directory to 0.
// minizip records zlib's guess that an entry is text there; the program's archives say nothing about
// their contents. False when the archive cannot be read or written or its directory is not as expected.
bool clearInternalAttributes(const std::string& archivePath);

} // namespace twinfold
