#pragma once

#include <string>
#include <vector>

// What the program was started with, as UTF-8 texts, and where its answers on the command line go.
namespace twinfold::platform {

// The arguments after the program's own name. Linux hands them over as the bytes they are. Windows
// hands main() its command line in the ANSI code page, where a path with letters outside it
// (C:\Übung\ under a Cyrillic code page, Cyrillic under a Western one) comes garbled; the wide
// command line holds them whole.
std::vector<std::string> processArguments(int argc, char** argv);

// Writes text (UTF-8) to the standard output or the standard error. A windowed Windows program
// started from a console has no streams of its own: it takes its parent's console, when there is
// one, and writes there as wide text; a stream redirected to a file or a pipe gets the bytes as on
// Linux.
void writeStandardOutput(const std::string& text);
void writeStandardError(const std::string& text);
// The same for code that writes through the C library's stdout and stderr (the table comparison's
// reports): a stream that leads nowhere is opened on the parent's console, when there is one.
// Nothing to do on Linux.
void useParentConsole();

} // namespace twinfold::platform
