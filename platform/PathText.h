#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Paths as texts: how this system separates folders and tells an absolute path, for the paths the
// program builds, splits, shows, stores and logs. Nothing here touches the file system.
namespace twinfold::platform {

// The separator the program writes into the paths it shows, stores and logs: "/" on Linux, "\" on
// Windows.
char folderSeparator();
// A character that separates folders in a path the program reads: "/" on Linux; "\" and "/" on
// Windows, where both are taken.
bool isFolderSeparator(char c);
// A path that names its place without the current folder: "/..." on Linux; on Windows one that starts
// with a drive and a separator ("C:\", "c:/") or with two separators ("\\server\share"). "C:name" and
// "\name" still hang on the current drive or folder and are not absolute.
bool isAbsolutePath(std::string_view path);
// The part of a path that names where it starts, before its first folder: "/" on Linux for an absolute
// path; on Windows "C:\" (as written, "C:/" stays), "C:" alone, "\\" for a server's share, or a
// single separator for the current drive's root. "" for a path relative to the current folder.
std::string rootOf(std::string_view path);
// Position of the last separator, std::string_view::npos when there is none.
std::size_t lastSeparator(std::string_view path);

// A folder whose text does not end at a separator gets one; an empty text becomes the separator
// alone, as a folder written "" has always been read.
std::string withTrailingSeparator(std::string folder);
// The folder and a name with exactly the folder's separator between them (one is added when the folder
// has none at its end); an empty folder gives the name as it stands.
std::string joinPath(std::string_view folder, std::string_view name);
// A project file's entry as a path of this system: projects are written on Windows with "\", and
// either "\" or "/" becomes this system's separator.
std::string withFolderSeparators(std::string entry);

// A NUL inside a path would cut the path the system sees: a binary project line "a.prg\0x.prg" must
// never be taken for the file a.prg, so such a path names nothing.
bool hasNul(std::string_view path);

// Folder part of a path including its last separator ("" when there is none); the name after it.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);
// A file name without its last extension ("calls.dbf" gives "calls"); a name whose only dot is its
// first character (".profile") has none.
std::string nameWithoutExtension(const std::string& name);

} // namespace twinfold::platform
