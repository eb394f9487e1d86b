#include "ui/base/ErrorReport.h"

#include "config/Configuration.h"
#include "core/DateTime.h"
#include "core/ProgramInfo.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"

#include <cstdio>
#include <cstdlib>

namespace twinfold {

namespace {

std::string g_executablePath;

// The file is kept a whole document: each report goes in before this closing tail.
constexpr const char* kTail = "</body>\n</html>\n";

std::string documentHead()
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n<title>" +
           ErrorReport::escapeHtml(programTitle()) + " - error log</title>\n</head>\n<body>\n";
}

} // namespace

void ErrorReport::setExecutablePath(const std::string& executablePath)
{
    g_executablePath = executablePath;
}

std::string ErrorReport::logFilePath()
{
    std::string executable = g_executablePath.empty() ? platform::executablePath() : g_executablePath;
    return platform::folderOf(configFilePath(executable)) + kLogFileName;
}

std::string ErrorReport::escapeHtml(const std::string& raw)
{
    // A description may quote a file name in any bytes (a Windows-1251 name on a Linux disk): the
    // page declares UTF-8, so anything else is replaced rather than leaving a file that no reader
    // takes.
    const std::string text = platform::isValidUtf8(raw) ? raw : QString::fromUtf8(raw).toStdString();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Control characters are not allowed in a document, whatever their escaping.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
            continue;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ErrorReport::reportFragment(const std::string& description, const std::string& when)
{
    return "<section class=\"report\">\n<h2>" + escapeHtml(when) +
           "</h2>\n<p>Program: " + escapeHtml(programTitle()) +
           "<br />\nOperating system: " + escapeHtml(operatingSystemText()) + "</p>\n<pre>" +
           escapeHtml(description) + "</pre>\n</section>\n";
}

bool ErrorReport::appendToLog(const std::string& logPath, const std::string& description)
{
    LocalDateTime now = nowLocal();
    std::string when = dateText(now) + " " + timeText(now);
    std::string old;
    std::string content;
    // Read and written without following a link: a link planted in the log's place would otherwise
    // have its target quoted into the log, or written.
    const platform::OwnFileRead read = platform::readOwnFile(logPath, old, 64ull * 1024 * 1024);
    if (read == platform::OwnFileRead::Read) {
        std::size_t tail = old.rfind(kTail);
        if (tail != std::string::npos && tail + std::string(kTail).size() == old.size()) {
            content = old.substr(0, tail);
        } else {
            // Not a log of ours: keep what it held, quoted, rather than lose it.
            content = documentHead();
            if (!old.empty())
                content += "<pre class=\"earlier\">" + escapeHtml(old) + "</pre>\n";
        }
    } else if (read == platform::OwnFileRead::Unreadable && platform::fileStatus(logPath).exists) {
        // Too large to take in whole: the report goes on the end as it is. The old reports are worth
        // more than a closing tail in its place.
        return platform::appendOwnFile(logPath, reportFragment(description, when));
    } else {
        content = documentHead();
    }
    content += reportFragment(description, when);
    content += kTail;
    return platform::writeOwnFileWhole(logPath, content);
}

void ErrorReport::PROGRAMERROR(const std::string& description)
{
    appendToLog(logFilePath(), description);
    QtMessageBoxes::showStop(nullptr, kTitle, displayText(description));
    std::fflush(nullptr);
    // Quick exit: destructors of half-built windows must not run after such a failure; the table
    // lock goes with the process.
    std::_Exit(kExitCode);
}

} // namespace twinfold
