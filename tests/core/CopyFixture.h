#pragma once

#include "core/Comparison.h"
#include "core/FileCopy.h"
#include "tests/core/CompareFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace twinfold::testing {

inline const std::string kTitle12 = "Копировать файлы из папки 1 в папку 2";
inline const std::string kTitle21 = "Копировать файлы из папки 2 в папку 1";
inline const std::int64_t kStamp = utcSeconds(2016, 4, 1, 14, 5, 9);

class RecordingProgress : public CopyProgress
{
public:
    void logChanged(const std::string& logText) override
    {
        shown.push_back(logText);
        events += "L";
    }
    void fileStarting() override { events += "S"; }
    void fileFinished() override { events += "F"; }
    void logNotWritten(const FileFailure& failure) override
    {
        notWritten.push_back(failure);
        events += "N";
    }
    std::vector<std::string> shown;
    std::string events;
    std::vector<FileFailure> notWritten;
};

// The comparison fixture with the copy command run over the view it builds.
class CopyFixture : public CompareFixture
{
protected:
    std::string compareAndCopy(const std::vector<std::string>& entries, CopyView view, int nPubLang = 2)
    {
        SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, nPubLang);
        m_table.buildView(view);
        // The view's number doubles as the direction of the command: 12 takes kTitle12, anything
        // else kTitle21.
        const int direction = static_cast<int>(view);
        return MYBUTTONCOPYFILE(direction, direction == 12 ? kTitle12 : kTitle21, m_table, nPubLang,
                                workFolder(), m_progress);
    }
    std::vector<std::string> namesIn(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(test::nativePath(path(relative))))
            names.push_back(test::pathText(e.path().filename()));
        // A directory iterator gives no fixed order, so tests can compare with a literal list only
        // after sorting.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> logFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& n : namesIn("work"))
            if (n.rfind("copy", 0) == 0)
                names.push_back(n);
        return names;
    }
    RecordingProgress m_progress;
};

inline std::string header()
{
    // The title has 37 characters, 41 with its brackets and blanks, which leaves 39 dashes of an
    // 80-character line: 19 and 20. Characters count here, not UTF-8 bytes.
    return "\r\n" + std::string(19, '-') + "[ " + kTitle12 + " ]" + std::string(20, '-') + "\r\n\r\n";
}

} // namespace twinfold::testing
