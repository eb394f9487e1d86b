#pragma once

#include <memory>
#include <string>

namespace twinfold {

// An unchanging text that many rows hold at once: a Compare's rows under one folder share a single
// copy of its path instead of each holding its own.
class SharedText
{
public:
    SharedText() = default;
    explicit SharedText(std::string text)
        : m_text(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text)))
    {
    }

    const std::string& str() const { return m_text ? *m_text : empty(); }

private:
    static const std::string& empty()
    {
        static const std::string none;
        return none;
    }

    std::shared_ptr<const std::string> m_text;
};

} // namespace twinfold
