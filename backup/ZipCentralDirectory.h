#pragma once

namespace twinfold {

// Finishes an archive minizip has closed. Sets the internal attributes of every entry in its central
// directory to 0: minizip records zlib's guess that an entry is text there, and the program's archives
// say nothing about their contents. Adds the ZIP64 end record that 65,535 entries and more need, which
// minizip leaves out. False when the archive cannot be read or written or its directory is not as
// expected. file: the archive, open for reading and writing.
bool finishCentralDirectory(int file);

} // namespace twinfold
