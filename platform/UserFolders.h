#pragma once

#include <string>

// The folders where the program keeps what outlives a run: its own files (the configuration file and
// the error log), and the data folder it works in when asked to (on Linux, the desktop menu's start).
namespace twinfold::platform {

// The folder of the program's own files, with a trailing separator.
// Windows: the executable's folder, where a portable program keeps them.
// Linux: beside the executable when its folder is the user's own (a portable copy, a build folder),
// otherwise $XDG_CONFIG_HOME/twinfold (default ~/.config/twinfold), made when missing. An installed
// program (/usr, /usr/local, /opt) counts as not the user's own even for root, who could write there;
// so does a folder of another user's, or one its owner may not write by its mode bits.
std::string ownFilesFolder(const std::string& executablePath);
// The user's data folder for the program, without a trailing separator: $XDG_DATA_HOME/twinfold
// (default ~/.local/share/twinfold) on Linux, the local application data folder's twinfold on
// Windows.
std::string userDataFolder();

// How --help names the two places, as a user of the system looks for them: where the configuration
// lies, and the data folder --data-folder works in.
std::string ownFilesFolderDescription();
std::string userDataFolderDescription();

} // namespace twinfold::platform
