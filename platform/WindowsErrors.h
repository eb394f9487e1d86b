#pragma once

// The errno value that stands for a Win32 error, for the platform functions whose callers read errno
// (as they do on Linux). Only for the platform's Windows files.
namespace twinfold::platform {

int errnoOfWin32Error(unsigned long error);
// errno set from GetLastError(); returns the value set.
int setErrnoFromLastError();

} // namespace twinfold::platform
