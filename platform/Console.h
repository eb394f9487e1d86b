#pragma once

// Where a command-line report goes on a system whose windowed programs have no console of their own.
namespace twinfold::platform {

// Linux: nothing to do, standard output is where the shell put it. Windows, where tablefold.exe is a
// windowed program (so that Twinfold's Run column opens no console beside its window): a standard
// stream that leads nowhere is given the console of the program that started it, when it has one;
// one redirected to a file or a pipe stays as it is.
void useParentConsole();

} // namespace twinfold::platform
