#include "core/ProjectEntries.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <numeric>

namespace twinfold {

ProjectEntries::ProjectEntries(std::vector<std::string> texts) : m_texts(std::move(texts))
{
    m_order.resize(m_texts.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
}

ProjectEntries::ProjectEntries(std::initializer_list<std::string> texts)
    : ProjectEntries(std::vector<std::string>(texts))
{
}

void ProjectEntries::append(std::string_view text)
{
    m_order.push_back(static_cast<std::uint32_t>(m_texts.size()));
    m_texts.emplace_back(text);
}

void ProjectEntries::appendLastAgain()
{
    m_order.push_back(m_order.back());
}

void ProjectEntries::sort()
{
    std::vector<std::string> keys;
    keys.reserve(m_texts.size());
    for (const std::string& text : m_texts)
        keys.push_back(platform::textSortKey(text));
    std::vector<std::uint32_t> positions(m_order.size());
    std::iota(positions.begin(), positions.end(), 0u);
    std::sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t textA = m_order[a], textB = m_order[b];
        const int order = textA == textB ? 0 : keys[textA].compare(keys[textB]);
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(positions.size());
    for (const std::uint32_t position : positions)
        sorted.push_back(m_order[position]);
    m_order = std::move(sorted);
}

std::vector<std::string> ProjectEntries::texts() const
{
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i]);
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
