#pragma once

#include <exception>
#include <string>

namespace twinfold {

// The general error report: a failure that no step of the program tests for (the work table held by
// another process, any exception escaping a command) shows a stop box titled "Program Error" with
// its description, appends a report to "ErrorLog.htm" in the folder of the configuration file, and
// ends the process.
class ErrorReport
{
public:
    static constexpr const char* kTitle = "Program Error";
    static constexpr const char* kLogFileName = "ErrorLog.htm";

    // The executable whose configuration folder receives the log.
    static void setExecutablePath(const std::string& executablePath);
    static std::string logFilePath();

    // Never returns: the process ends with kExitCode.
    [[noreturn]] static void PROGRAMERROR(const std::string& description);

    // Runs work and returns what it returns; an exception escaping it is reported as above.
    template <typename Work> static auto runGuarded(Work&& work) -> decltype(work())
    {
        try {
            return work();
        } catch (const std::exception& error) {
            PROGRAMERROR(error.what());
        } catch (...) {
            PROGRAMERROR("Unknown error");
        }
    }

    // The report as one HTML fragment (everything quoted is escaped), and the file written whole.
    static std::string reportFragment(const std::string& description, const std::string& when);
    static bool appendToLog(const std::string& logPath, const std::string& description);
    static std::string escapeHtml(const std::string& text);

    static constexpr int kExitCode = 1;
};

} // namespace twinfold
