#pragma once

// The errno value that stands for a Win32 error, for the platform functions whose callers read errno
// (as they do on Linux). Only for the platform's Windows files.
namespace twinfold::platform {

// ERROR_FILE_NOT_FOUND ENOENT, ERROR_ACCESS_DENIED and a file in use EACCES, an existing name EEXIST
// and so on; anything unknown EIO.
int errnoOfWin32Error(unsigned long error);
// errno set from the error; the Win32 number is kept beside it, so that dosErrorCode of that errno
// value on this thread gives the system's own DOS number rather than one rebuilt from errno. Returns
// the value set.
int setErrnoFromWin32Error(unsigned long error);
// errno set from GetLastError() in the same way; returns the value set.
int setErrnoFromLastError();
// The Win32 number behind errnoValue when the last errno set from one on this thread was that value.
bool rememberedWin32Error(int errnoValue, unsigned long& error);
// The DOS number the program reports for a Win32 error. The numbers below 89 are the DOS numbers
// themselves; an existing name, a file in use, a locked range, a missing privilege and a
// write-protected disk are given as 5, a full disk as 112, a path the system cannot take as 3, a name
// no file can have (wildcards, reserved characters) as 2.
int dosErrorOfWin32Error(unsigned long error);

} // namespace twinfold::platform
