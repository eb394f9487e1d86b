#pragma once

#include <string>

namespace twinfold {

// Why a file the program needed could not be read or written, in the terms its stop boxes give: the
// file and the cause. The cause is a DOS error number (as the copy log writes them), or one of the
// two a project file has of its own.
struct FileFailure
{
    enum class Cause
    {
        None,
        System,       // dosError tells what the system refused
        NotPlainFile, // a named pipe, a socket or a device stands under the name
        TooLarge,     // larger than any file of its kind may be
    };
    Cause cause = Cause::None;
    int dosError = 0;
    std::string path;

    bool failed() const { return cause != Cause::None; }
    static FileFailure system(const std::string& path, int dosError)
    {
        return {Cause::System, dosError, path};
    }
};

// The cause as one line in the language given, with the DOS number where there is one.
std::string failureCauseText(int nPubLang, const FileFailure& failure);

// The stop boxes' texts (CR LF), each naming the file and the cause, then what the program did.
// A work table, memo or view index file that could not be written: the table stays as it was.
std::string tableNotWrittenMessage(int nPubLang, const FileFailure& failure);
// A project file that could not be read: the table stays as it was.
std::string projectNotReadMessage(int nPubLang, const FileFailure& failure);
// A copy log that could not be written: the log stays on the screen.
std::string copyLogNotWrittenMessage(int nPubLang, const FileFailure& failure);

} // namespace twinfold
