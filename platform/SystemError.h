#pragma once

// The Windows error numbers (GetLastError) seen from the rest of the program, which speaks errno.
namespace twinfold::platform {

// The errno value that stands for a Windows error number: ERROR_FILE_NOT_FOUND ENOENT,
// ERROR_ACCESS_DENIED EACCES, ERROR_SHARING_VIOLATION EBUSY and so on; anything unknown EIO.
int errnoFromSystemError(unsigned long error);
// Sets errno from the error and remembers the Windows number beside it, so that dosErrorCode of that
// errno value on this thread gives the system's own DOS number rather than one rebuilt from errno.
// Returns the errno value.
int setErrnoFromSystemError(unsigned long error);
// The same for GetLastError's number.
int setErrnoFromLastError();
// The Windows number behind errnoValue when the last errno set from one on this thread was that value.
bool rememberedSystemError(int errnoValue, unsigned long& error);
// The DOS number the program reports for a Windows error number. The numbers below 89 are the DOS
// numbers themselves; an existing name, a file in use, a locked range, a missing privilege and a
// write-protected disk are given as 5, a full disk as 112, a path the system cannot take as 3.
int dosErrorFromSystemError(unsigned long error);

} // namespace twinfold::platform
