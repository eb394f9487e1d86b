#include "core/ProjectEntries.h"

#include "core/StableKeySort.h"
#include "platform/Codepage.h"

namespace twinfold {

ProjectEntries::ProjectEntries(const std::vector<std::string>& texts)
{
    std::size_t bytes = 0;
    for (const std::string& text : texts)
        bytes += text.size();
    m_block.reserve(bytes);
    m_starts.reserve(texts.size() + 1);
    m_order.reserve(texts.size());
    for (const std::string& text : texts)
        append(text);
}

ProjectEntries::ProjectEntries(std::initializer_list<std::string> texts)
    : ProjectEntries(std::vector<std::string>(texts))
{
}

void ProjectEntries::releaseUnusedRoom()
{
    // Kept when little is spare: giving it back copies the whole block.
    const std::size_t spare = m_block.capacity() - m_block.size();
    if (spare > (std::size_t(1) << 20) && spare > m_block.size() / 16)
        m_block.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_order.shrink_to_fit();
}

void ProjectEntries::append(std::string_view text)
{
    m_order.push_back(static_cast<std::uint32_t>(m_starts.size() - 1));
    m_block.append(text);
    m_starts.push_back(static_cast<std::uint32_t>(m_block.size()));
}

void ProjectEntries::appendLastAgain()
{
    m_order.push_back(m_order.back());
}

void ProjectEntries::appendFirstOf(const ProjectEntries& tail, std::size_t count)
{
    if (count == 0)
        return;
    // A reader's entries name its texts in rising order: the first count of them use the texts up
    // to the last one's, and no text after it is copied.
    const std::uint32_t texts = tail.m_order[count - 1] + 1;
    const auto firstText = static_cast<std::uint32_t>(m_starts.size() - 1);
    const auto shift = static_cast<std::uint32_t>(m_block.size());
    m_block.append(tail.m_block, 0, tail.m_starts[texts]);
    m_starts.reserve(m_starts.size() + texts);
    for (std::uint32_t t = 1; t <= texts; ++t)
        m_starts.push_back(tail.m_starts[t] + shift);
    m_order.reserve(m_order.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        m_order.push_back(tail.m_order[i] + firstText);
}

void ProjectEntries::sort()
{
    // The entries as runs of one text each (a line's copies are side by side), in list order: a
    // stable sort of the runs is the stable sort of the entries.
    std::vector<std::uint32_t> runText, runLength;
    runText.reserve(m_order.size());
    runLength.reserve(m_order.size());
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (i > 0 && m_order[i] == m_order[i - 1]) {
            ++runLength.back();
            continue;
        }
        runText.push_back(m_order[i]);
        runLength.push_back(1);
    }
    // An ASCII text is its own key. The others go into one block, reserved at their bound so that
    // the views into it stay valid.
    std::vector<std::string_view> keys;
    keys.reserve(runText.size());
    std::size_t keyBytes = 0;
    for (const std::uint32_t t : runText) {
        const std::string_view entry = text(t);
        const bool ascii = platform::isAscii(entry);
        keys.push_back(ascii ? entry : std::string_view());
        if (!ascii)
            keyBytes += 2 * entry.size();
    }
    std::string keyBlock;
    keyBlock.reserve(keyBytes);
    for (std::size_t run = 0; run < runText.size(); ++run) {
        const std::string_view entry = text(runText[run]);
        if (keys[run].data() == entry.data()) // ASCII: the text itself
            continue;
        const std::size_t start = keyBlock.size();
        platform::appendTextSortKey(keyBlock, entry);
        keys[run] = std::string_view(keyBlock).substr(start);
    }
    const std::vector<std::uint32_t> sortedRuns = stableSortByKey(keys);
    std::size_t i = 0;
    for (const std::uint32_t run : sortedRuns)
        for (std::uint32_t copy = 0; copy < runLength[run]; ++copy)
            m_order[i++] = runText[run];
}

std::vector<std::string> ProjectEntries::texts() const
{
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        out.emplace_back((*this)[i]);
    return out;
}

bool operator==(const ProjectEntries& entries, const std::vector<std::string>& texts)
{
    if (entries.size() != texts.size())
        return false;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (entries[i] != texts[i])
            return false;
    return true;
}

} // namespace twinfold
